// Theta from allele codes: per locus one pass over the rows of each chosen
// population, counting codes in arrays instead of text-keyed tables.
#include "theta/FastTheta.h"

#include <utility>

#include "data/TessarinModel.h"

FastTheta::FastTheta(const TessarinModel& iModel, const Combination& iSortedPops) : mCodes(iModel) {
  for (unsigned int m = 0; m < iSortedPops.Size(); ++m) {
    int theFrom = 0;
    int theTo = 0;
    iModel.mPops.GetBounds(static_cast<int>(iSortedPops[m]), theFrom, theTo);
    mPopBounds.emplace_back(theFrom, theTo);
    for (int theRow = theFrom; theRow <= theTo; ++theRow) mPool.push_back(theRow);
  }
}

ThetaSums FastTheta::Sums(const AlleleCodes& iCodes) {
  ThetaSums theSums;
  ThetaLocusCounts theCounts;
  for (std::size_t k = 0; k < iCodes.NumCols(); ++k) {
    const std::uint32_t theNumAlleles = iCodes.NumAlleles(k);
    mPooledCounts.assign(theNumAlleles, 0);
    theCounts.mPopSizes.clear();
    theCounts.mPopSumSquares.clear();
    for (const auto& [theFrom, theTo] : mPopBounds) {
      mCounts.assign(theNumAlleles, 0);
      long long theSize = 0;
      for (int theRow = theFrom; theRow <= theTo; ++theRow) {
        for (std::size_t a = 0; a < iCodes.Ploidy(); ++a) {
          const std::uint32_t theAllele = iCodes.Allele(static_cast<std::size_t>(theRow), k, a);
          if (theAllele == AlleleCodes::kMissing) continue;
          ++mCounts[theAllele];
          ++theSize;
        }
      }
      long long theSumSquares = 0;
      for (std::uint32_t u = 0; u < theNumAlleles; ++u) {
        theSumSquares += mCounts[u] * mCounts[u];
        mPooledCounts[u] += mCounts[u];
      }
      theCounts.mPopSizes.push_back(theSize);
      theCounts.mPopSumSquares.push_back(theSumSquares);
    }
    theCounts.mPooledSize = 0;
    theCounts.mPooledSumSquares = 0;
    theCounts.mNumPooledAlleles = 0;
    for (std::uint32_t u = 0; u < theNumAlleles; ++u) {
      theCounts.mPooledSize += mPooledCounts[u];
      theCounts.mPooledSumSquares += mPooledCounts[u] * mPooledCounts[u];
      if (mPooledCounts[u] > 0) ++theCounts.mNumPooledAlleles;
    }
    AddThetaLocus(static_cast<unsigned int>(k), theCounts, theSums);
  }
  return theSums;
}

void FastTheta::ShufflePops(yarl::RandomService& ioRng, missing_t iDoMissingShuffle) {
  const bool isMissingFixed = iDoMissingShuffle == kMissing_Fixed;
  for (std::size_t j = 0; j < mPool.size(); ++j) {
    const auto theOld = static_cast<std::size_t>(mPool[j]);
    const auto theNew = static_cast<std::size_t>(mPool[static_cast<std::size_t>(ioRng.UniformWhole(static_cast<long>(mPool.size())))]);
    if (theNew == theOld) continue;
    for (std::size_t k = 0; k < mCodes.NumCols(); ++k) {
      if (isMissingFixed && (mCodes.IsMissing(theNew, k) || mCodes.IsMissing(theOld, k))) continue;
      mCodes.SwapCells(theNew, theOld, k);
    }
  }
}
