// Linkage disequilibrium of every pair of loci on its own: rBarD restricted
// to loci i and j, which is the correlation over pairs of isolates between
// the distances at the two loci. Writes one row of the pairwise file.
#include <cmath>
#include <ostream>
#include <vector>

#include "Assert.h"
#include "data/StatFormat.h"
#include "data/TessarinModel.h"

// For the observed data the values are kept in oPairwiseRVals; for a
// replicate, oPVals counts the pairs whose value reaches the observed one.
// A pair with a locus of no variation in distance is "N/A" and left alone.
void TessarinModel::CalcPairwiseStats(std::ostream& oOutStream, std::vector<double>& oPairwiseRVals,
                                      std::vector<double>& oPVals, bool iIsOriginalData) const {
  const unsigned int theNumRows = GetNumRows();
  const unsigned int theNumCols = GetNumCols();
  YARL_ASSERT(mVarDist.size() == theNumCols);
  YARL_ASSERT(oPairwiseRVals.size() == mNumPairsSites && oPVals.size() == mNumPairsSites);
  std::size_t thePair = 0;
  for (unsigned int i = 0; i + 1 < theNumCols; ++i) {
    for (unsigned int j = i + 1; j < theNumCols; ++j, ++thePair) {
      const double theVarI = mVarDist[i];
      const double theVarJ = mVarDist[j];
      if (theVarI == 0.0 || theVarJ == 0.0) {
        oOutStream << "N/A\t";
        continue;
      }
      double theSum = 0.0;
      double theSumSq = 0.0;
      for (unsigned int k = 1; k < theNumRows; ++k) {
        for (unsigned int m = 0; m < k; ++m) {
          const int d = LocusDistance(k, m, j) + LocusDistance(k, m, i);
          theSum += d;
          theSumSq += d * d;
        }
      }
      RecordPairwiseStat(oOutStream, theSum, theSumSq, theVarI, theVarJ, thePair, oPairwiseRVals, oPVals,
                         iIsOriginalData);
    }
  }
  oOutStream << "\n";
}

void TessarinModel::RecordPairwiseStat(std::ostream& oOutStream, double iSum, double iSumSq, double iVarI,
                                       double iVarJ, std::size_t iPair, std::vector<double>& oPairwiseRVals,
                                       std::vector<double>& oPVals, bool iIsOriginalData) const {
  const double theNumPairsIso = static_cast<double>(mNumPairsIsolates);
  const double theVar = (iSumSq - (iSum / theNumPairsIso) * iSum) / theNumPairsIso;
  const double r = (theVar - (iVarI + iVarJ)) / (2.0 * std::sqrt(iVarI * iVarJ));
  if (iIsOriginalData) {
    oPairwiseRVals[iPair] = r;
  } else if (r >= oPairwiseRVals[iPair]) {
    oPVals[iPair] += 1.0;
  }
  WriteStat(oOutStream, r);
  oOutStream << "\t";
}
