/*
 * Turns the model's populations and linkage groups into row and locus ranges once, then gives each
 * randomisation as source rows per locus, made by swapping entries of an identity list. Draw only
 * collects into one array what DrawByLocus hands out. Both are const and advance nothing but the
 * generator passed in, so one map can serve several workers that each bring their own generator.
 */
#include "diversity/ShuffleMap.h"

#include <algorithm>
#include <numeric>

#include "data/Partition.h"
#include "data/TessarinModel.h"

ShuffleMap::ShuffleMap(const TessarinModel& iModel)
    : ShuffleMap(iModel.GetNumRows(), iModel.mPops, iModel.mLinkages, iModel.mDoMissingShuffle == kMissing_Fixed,
                 [&iModel](unsigned int r, unsigned int k) { return iModel.IsMissing(r, k); }) {}

ShuffleMap::ShuffleMap(std::size_t iNumRows, const Partition& iPops, const Partition& iGroups, bool iIsMissingFixed,
                       const std::function<bool(unsigned int, unsigned int)>& iIsMissing)
    : mNumRows(iNumRows), mIsMissingFixed(iIsMissingFixed) {
  for (int p = 0; p < iPops.GetNumParts(); ++p) {
    int theFrom = 0;
    int theTo = 0;
    iPops.GetBounds(p, theFrom, theTo);
    mPops.emplace_back(theFrom, theTo);
  }
  for (int g = 0; g < iGroups.GetNumParts(); ++g) {
    int theFrom = 0;
    int theTo = 0;
    iGroups.GetBounds(g, theFrom, theTo);
    mGroups.emplace_back(theFrom, theTo);
  }
  // Draws are counted per row and linkage group, not per locus: populations of 3, 1 and 2 rows
  // with 4 groups give (3 + 2) * 4 = 20.
  for (const auto& [theFrom, theTo] : mPops) {
    if (theFrom != theTo) mDrawsPerShuffle += static_cast<std::uint64_t>(theTo - theFrom + 1) * mGroups.size();
  }
  if (!mIsMissingFixed) return;
  // Relies on the groups covering the loci in ascending order, so that the last group's last locus
  // is the highest one.
  const std::size_t theNumCols = mGroups.empty() ? 0 : static_cast<std::size_t>(mGroups.back().second) + 1;
  mIsMissing.resize(theNumCols * mNumRows);
  for (std::size_t k = 0; k < theNumCols; ++k) {
    for (std::size_t r = 0; r < mNumRows; ++r) {
      mIsMissing[k * mNumRows + r] = iIsMissing(static_cast<unsigned int>(r), static_cast<unsigned int>(k)) ? 1 : 0;
    }
  }
}

void ShuffleMap::Draw(yarl::RandomService& ioRng, std::vector<std::uint32_t>& oSources) const {
  const std::size_t theNumCols = mGroups.empty() ? 0 : static_cast<std::size_t>(mGroups.back().second) + 1;
  oSources.resize(theNumCols * mNumRows);
  DrawByLocus(ioRng, [&](std::size_t k, const std::uint32_t* iSources) {
    std::copy(iSources, iSources + mNumRows, oSources.begin() + static_cast<std::ptrdiff_t>(k * mNumRows));
  });
}

void ShuffleMap::DrawByLocus(yarl::RandomService& ioRng,
                             const std::function<void(std::size_t, const std::uint32_t*)>& iOnLocus) const {
  // The draws run population by population and, within one, linkage group
  // by linkage group, one per row. So each population of two or more rows
  // draws from its own generator, started where its first draw falls, and
  // the loci can be handed out in order with no more than one locus of
  // sources kept.
  struct PopDraws {
    int mFirstRow;
    int mLastRow;
    yarl::RandomService mRng;
    std::vector<int> mPartners;
  };
  const long theFirstState = ioRng.GetState();
  std::vector<PopDraws> thePops;
  std::uint64_t theDrawsBefore = 0;
  for (const auto& [theFirstRow, theLastRow] : mPops) {
    if (theFirstRow == theLastRow) continue;
    PopDraws& thePop = thePops.emplace_back(PopDraws{theFirstRow, theLastRow, {}, {}});
    thePop.mRng.SetSeed(theFirstState);
    // With 4 groups and populations of 3 and 2 rows, the second population skips the 3 * 4 = 12
    // draws of the first.
    thePop.mRng.Skip(theDrawsBefore);
    theDrawsBefore += static_cast<std::uint64_t>(theLastRow - theFirstRow + 1) * mGroups.size();
  }
  std::vector<std::uint32_t> theSources(mNumRows);
  for (const auto& [theFirstLocus, theLastLocus] : mGroups) {
    // Partners are drawn once per group and reused for each of its loci, which keeps linked loci
    // moving together.
    for (PopDraws& thePop : thePops) {
      thePop.mRng.UniformWholes(thePop.mFirstRow, thePop.mLastRow,
                                static_cast<std::size_t>(thePop.mLastRow - thePop.mFirstRow + 1), thePop.mPartners);
    }
    for (int k = theFirstLocus; k <= theLastLocus; ++k) {
      // Each locus starts again from the identity, or the swaps of the previous locus would carry
      // over. Rows 0 to 2 with partners 2, 2, 0 go from 0,1,2 to 2,1,0, then 2,0,1, then 1,0,2.
      std::iota(theSources.begin(), theSources.end(), std::uint32_t{0});
      const char* isMissing = mIsMissingFixed ? &mIsMissing[static_cast<std::size_t>(k) * mNumRows] : nullptr;
      for (const PopDraws& thePop : thePops) {
        for (int i = thePop.mFirstRow; i <= thePop.mLastRow; ++i) {
          const int thePartner = thePop.mPartners[static_cast<std::size_t>(i - thePop.mFirstRow)];
          if (thePartner == i) continue;
          std::uint32_t& theOwn = theSources[static_cast<std::size_t>(i)];
          std::uint32_t& theOther = theSources[static_cast<std::size_t>(thePartner)];
          // Cells never move while missing data are fixed, so the source of a missing cell is its own row.
          if (isMissing != nullptr && (isMissing[theOwn] != 0 || isMissing[theOther] != 0)) continue;
          std::swap(theOwn, theOther);
        }
      }
      iOnLocus(static_cast<std::size_t>(k), theSources.data());
    }
  }
  // Only copies of the starting state were drawn from, so ioRng is now moved past the whole
  // replicate; otherwise the next call would repeat it.
  ioRng.SetSeed(theFirstState);
  ioRng.Skip(mDrawsPerShuffle);
}
