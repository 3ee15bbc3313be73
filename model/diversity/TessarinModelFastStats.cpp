// The distance-based statistics from the exact sums of FastStats. Each
// function evaluates the same floating-point expressions, in the same order
// and on the same whole numbers, as its plain counterpart over every pair of
// isolates, so that the files written are identical to the byte.
#include <cmath>
#include <cstdint>
#include <ostream>
#include <utility>
#include <vector>

#include "Assert.h"
#include "diversity/FastStats.h"
#include "diversity/PairwiseCell.h"
#include "data/StatFormat.h"
#include "data/TessarinModel.h"

namespace {

// Wide enough for the square of any 64-bit sum.
__extension__ using WholeSum = unsigned __int128;

// Distances summed over loci: ΣD and ΣD² over the pairs of isolates.
void SummedDistanceMoments(const FastStats& iSums, std::size_t iNumCols, std::uint64_t& oSum, std::uint64_t& oSumSq) {
  oSum = 0;
  oSumSq = 0;
  for (std::size_t k = 0; k < iNumCols; ++k) {
    oSum += iSums.LocusSum(k);
    oSumSq += iSums.LocusSumSq(k);
  }
  // The square of a sum is the squares plus twice each product of two loci. Distances 1, 1 and 0
  // of one pair of isolates give 2 from the squares and 2 from the one non-zero product, in all 4
  // = 2².
  const std::size_t theNumPairs = iNumCols * (iNumCols - 1) / 2;
  for (std::size_t p = 0; p < theNumPairs; ++p) oSumSq += 2 * iSums.CrossSum(p);
}

}  // namespace

// Both proportions come from the complementary count: 10 pairs of isolates of which 4 match give a
// diversity of 0.6. Without pairs the division is 0/0, not a number.
void TessarinModel::CalcDiversityStats(const FastStats& iSums, double& oDiversity, int& oNumDiff, int& oMaxFreq,
                                       double& oPorpCompat) const {
  oNumDiff = iSums.NumGroups();
  oMaxFreq = iSums.MaxGroupSize();
  const std::size_t theNumDiffering = mNumPairsIsolates - iSums.NumMatchingPairs();
  oDiversity = static_cast<double>(theNumDiffering) / static_cast<double>(mNumPairsIsolates);
  const double theNumPairs = static_cast<double>(mNumPairsSites);
  oPorpCompat = (theNumPairs - static_cast<double>(iSums.NumIncompatible())) / theNumPairs;
}

// Has to run before the index and pairwise functions, which read the members set here. Once per
// run is enough, since shuffling rows within a locus keeps its alleles and so its variance.
void TessarinModel::CalcVarDistances(const FastStats& iSums) {
  const unsigned int theNumCols = GetNumCols();
  const double theNumPairs = static_cast<double>(mNumPairsIsolates);
  mVarDist.assign(theNumCols, 0.0);
  mSumVarDist = 0.0;
  for (unsigned int k = 0; k < theNumCols; ++k) {
    const std::uint64_t theSum = iSums.LocusSum(k);
    const std::uint64_t theSumSq = iSums.LocusSumSq(k);
    // Squared as a whole number, so nothing is rounded or wraps before the conversion. Distances
    // 1, 1, 0 give (2 - 4/3)/3 = 2/9.
    const WholeSum theSquaredSum = WholeSum{theSum} * theSum;
    mVarDist[k] = (static_cast<double>(theSumSq) - static_cast<double>(theSquaredSum) / theNumPairs) / theNumPairs;
    mSumVarDist += mVarDist[k];
  }
  mMaxSumCov1 = 0.0;
  for (std::size_t j = 0; j < mVarDist.size(); ++j) {
    for (std::size_t k = j + 1; k < mVarDist.size(); ++k) mMaxSumCov1 += std::sqrt(mVarDist[j] * mVarDist[k]);
  }
}

// Two loci of equal variance v whose distances always agree give an observed variance of 4v, so
// both results are 1. When no locus varies, both divisors are 0.
void TessarinModel::CalcIndexAssocRBarD(const FastStats& iSums, double& oIndexAssoc, double& oRBarD) const {
  std::uint64_t theWholeSum = 0;
  std::uint64_t theWholeSumSq = 0;
  SummedDistanceMoments(iSums, GetNumCols(), theWholeSum, theWholeSumSq);
  const double theSum = static_cast<double>(theWholeSum);
  const double theSumSq = static_cast<double>(theWholeSumSq);
  const double theNumPairs = static_cast<double>(mNumPairsIsolates);
  const double theVarObserved = (theSumSq - (theSum / theNumPairs) * theSum) / theNumPairs;
  oIndexAssoc = theVarObserved / mSumVarDist - 1.0;
  oRBarD = (theVarObserved - mSumVarDist) / (2.0 * mMaxSumCov1);
}

void TessarinModel::CalcPairwiseStats(const FastStats& iSums, std::ostream& oOutStream,
                                      std::vector<double>& oPairwiseRVals, std::vector<double>& oPVals,
                                      bool iIsOriginalData) const {
  const unsigned int theNumCols = GetNumCols();
  YARL_ASSERT(mVarDist.size() == theNumCols);
  YARL_ASSERT(oPairwiseRVals.size() == mNumPairsSites && oPVals.size() == mNumPairsSites);
  // Advances with j, so pairs run (0,1), (0,2) and so on, the order that CrossSum and
  // PairsWithPValues use.
  std::size_t thePair = 0;
  for (unsigned int i = 0; i + 1 < theNumCols; ++i) {
    for (unsigned int j = i + 1; j < theNumCols; ++j, ++thePair) {
      const auto theSums = [&] {
        return std::pair(static_cast<double>(iSums.LocusSum(i) + iSums.LocusSum(j)),
                         static_cast<double>(iSums.LocusSumSq(i) + iSums.LocusSumSq(j) + 2 * iSums.CrossSum(thePair)));
      };
      // True only for a replicate, so the observed pass fills oPairwiseRVals and leaves oPVals
      // alone. That pass has to come first, as replicates are compared with its values.
      if (WritePairwiseCell(oOutStream, mVarDist[i], mVarDist[j], static_cast<double>(mNumPairsIsolates), theSums,
                            oPairwiseRVals[thePair], iIsOriginalData)) {
        oPVals[thePair] += 1.0;
      }
    }
  }
  oOutStream << "\n";
}
