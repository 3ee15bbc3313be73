// Theta from allele codes: per locus one pass over the rows of each chosen
// population, counting codes in arrays instead of text-keyed tables.
#include "theta/FastTheta.h"

#include <numeric>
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

void FastTheta::ReplayShuffles(yarl::RandomService& ioRng, missing_t iDoMissingShuffle, std::uint64_t iNumShuffles) {
  // A locus where no chosen isolate is missing (every locus, when missing
  // data move) exchanges whole rows' cells at every swap; the others are
  // shuffled cell by cell, as ShufflePops does.
  const bool isMissingFixed = iDoMissingShuffle == kMissing_Fixed;
  std::vector<std::size_t> theRowLoci;
  std::vector<std::size_t> theCellLoci;
  for (std::size_t k = 0; k < mCodes.NumCols(); ++k) {
    bool hasMissing = false;
    for (std::size_t j = 0; isMissingFixed && !hasMissing && j < mPool.size(); ++j) {
      hasMissing = mCodes.IsMissing(static_cast<std::size_t>(mPool[j]), k);
    }
    (hasMissing ? theCellLoci : theRowLoci).push_back(k);
  }

  // theRowAt[r]: the row whose cells the row loci hold at row r.
  std::vector<std::size_t> theRowAt(mCodes.NumRows());
  std::iota(theRowAt.begin(), theRowAt.end(), std::size_t{0});
  std::vector<int> theDraws;
  const auto thePoolSize = static_cast<long>(mPool.size());
  for (std::uint64_t n = 0; n < iNumShuffles; ++n) {
    ioRng.UniformWholes(0, thePoolSize - 1, mPool.size(), theDraws);
    for (std::size_t j = 0; j < mPool.size(); ++j) {
      const auto theOld = static_cast<std::size_t>(mPool[j]);
      const auto theNew = static_cast<std::size_t>(mPool[static_cast<std::size_t>(theDraws[j])]);
      if (theNew == theOld) continue;
      std::swap(theRowAt[theNew], theRowAt[theOld]);
      for (const std::size_t k : theCellLoci) {
        if (!mCodes.IsMissing(theNew, k) && !mCodes.IsMissing(theOld, k)) mCodes.SwapCells(theNew, theOld, k);
      }
    }
  }

  // Each cycle r, theRowAt[r], theRowAt[theRowAt[r]], ... is put in place by
  // exchanging its neighbours in turn.
  std::vector<char> isPlaced(theRowAt.size(), 0);
  for (std::size_t r = 0; r < theRowAt.size(); ++r) {
    std::size_t theRow = r;
    while (!isPlaced[theRow] && theRowAt[theRow] != r) {
      isPlaced[theRow] = 1;
      for (const std::size_t k : theRowLoci) mCodes.SwapCells(theRow, theRowAt[theRow], k);
      theRow = theRowAt[theRow];
    }
    isPlaced[theRow] = 1;
  }
}
