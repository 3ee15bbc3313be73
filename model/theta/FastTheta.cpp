// Theta from allele codes: per locus one pass over the rows of each chosen
// population, counting codes in arrays instead of text-keyed tables.
#include "theta/FastTheta.h"

#include <map>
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
  // A swap exchanges two rows' cells at every locus, except, with missing
  // data fixed, where either cell is missing; missing cells never move, so
  // whether a swap reaches a locus depends only on which chosen isolates are
  // missing there. The loci that share that pattern (all of them, when
  // missing data move) are moved together: their shuffles are followed as
  // one permutation of rows, put in place once at the end.
  struct LocusGroup {
    std::vector<char> mIsMissing;      // per row: missing at these loci, and fixed
    std::vector<std::size_t> mLoci;
    std::vector<std::uint32_t> mRowAt;  // per row r: the row whose cells these loci hold at r
  };
  if (mPool.empty()) return;  // no draw is made
  const bool isMissingFixed = iDoMissingShuffle == kMissing_Fixed;
  std::vector<LocusGroup> theGroups;
  std::map<std::vector<char>, std::size_t> theGroupOf;
  for (std::size_t k = 0; k < mCodes.NumCols(); ++k) {
    std::vector<char> isMissing(mCodes.NumRows(), 0);
    for (const int theRow : mPool) {
      const auto r = static_cast<std::size_t>(theRow);
      isMissing[r] = isMissingFixed && mCodes.IsMissing(r, k) ? 1 : 0;
    }
    const auto [theEntry, isNew] = theGroupOf.try_emplace(isMissing, theGroups.size());
    if (isNew) {
      theGroups.push_back({isMissing, {}, std::vector<std::uint32_t>(mCodes.NumRows())});
      std::iota(theGroups.back().mRowAt.begin(), theGroups.back().mRowAt.end(), std::uint32_t{0});
    }
    theGroups[theEntry->second].mLoci.push_back(k);
  }

  std::vector<int> theDraws;
  const auto thePoolSize = static_cast<long>(mPool.size());
  for (std::uint64_t n = 0; n < iNumShuffles; ++n) {
    ioRng.UniformWholes(0, thePoolSize - 1, mPool.size(), theDraws);
    for (std::size_t j = 0; j < mPool.size(); ++j) {
      const auto theOld = static_cast<std::size_t>(mPool[j]);
      const auto theNew = static_cast<std::size_t>(mPool[static_cast<std::size_t>(theDraws[j])]);
      if (theNew == theOld) continue;
      for (LocusGroup& theGroup : theGroups) {
        if (!theGroup.mIsMissing[theNew] && !theGroup.mIsMissing[theOld]) {
          std::swap(theGroup.mRowAt[theNew], theGroup.mRowAt[theOld]);
        }
      }
    }
  }

  // Each cycle r, mRowAt[r], mRowAt[mRowAt[r]], ... is put in place by
  // exchanging its neighbours in turn.
  std::vector<char> isPlaced;
  for (const LocusGroup& theGroup : theGroups) {
    isPlaced.assign(mCodes.NumRows(), 0);
    for (std::size_t r = 0; r < theGroup.mRowAt.size(); ++r) {
      std::size_t theRow = r;
      while (!isPlaced[theRow] && theGroup.mRowAt[theRow] != r) {
        isPlaced[theRow] = 1;
        for (const std::size_t k : theGroup.mLoci) mCodes.SwapCells(theRow, theGroup.mRowAt[theRow], k);
        theRow = theGroup.mRowAt[theRow];
      }
      isPlaced[theRow] = 1;
    }
  }
}
