#include "diversity/ShuffleMap.h"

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
  for (const auto& [theFrom, theTo] : mPops) {
    if (theFrom != theTo) mDrawsPerShuffle += static_cast<std::uint64_t>(theTo - theFrom + 1) * mGroups.size();
  }
  if (!mIsMissingFixed) return;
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
  for (std::size_t k = 0; k < theNumCols; ++k) {
    std::iota(oSources.begin() + static_cast<std::ptrdiff_t>(k * mNumRows),
              oSources.begin() + static_cast<std::ptrdiff_t>((k + 1) * mNumRows), std::uint32_t{0});
  }
  std::vector<int> thePartners;
  for (const auto& [theFirstRow, theLastRow] : mPops) {
    if (theFirstRow == theLastRow) continue;
    for (const auto& [theFirstLocus, theLastLocus] : mGroups) {
      ioRng.UniformWholes(theFirstRow, theLastRow, static_cast<std::size_t>(theLastRow - theFirstRow + 1), thePartners);
      for (int k = theFirstLocus; k <= theLastLocus; ++k) {
        std::uint32_t* theSources = &oSources[static_cast<std::size_t>(k) * mNumRows];
        const char* isMissing = mIsMissingFixed ? &mIsMissing[static_cast<std::size_t>(k) * mNumRows] : nullptr;
        for (int i = theFirstRow; i <= theLastRow; ++i) {
          const int thePartner = thePartners[static_cast<std::size_t>(i - theFirstRow)];
          if (thePartner == i) continue;
          std::uint32_t& theOwn = theSources[i];
          std::uint32_t& theOther = theSources[thePartner];
          // Cells never move while missing data are fixed, so the source of a missing cell is its own row.
          if (isMissing != nullptr && (isMissing[theOwn] != 0 || isMissing[theOther] != 0)) continue;
          std::swap(theOwn, theOther);
        }
      }
    }
  }
}
