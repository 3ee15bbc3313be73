// One sample of the diversity plot from coded cells; see FastPlot.h.
#include "FastPlot.h"

#include <algorithm>
#include <bit>
#include <unordered_map>

#include "TessarinModel.h"

namespace {

constexpr std::size_t kWordBits = 64;

bool AllelesMatch(std::uint32_t iAllele1, std::uint32_t iAllele2) {
  return iAllele1 == iAllele2 || iAllele1 == AlleleCodes::kMissing || iAllele2 == AlleleCodes::kMissing;
}

std::uint64_t Mix(std::uint64_t iHash) {
  iHash ^= iHash >> 31;
  iHash *= 0x9E3779B97F4A7C15ULL;
  return iHash ^ (iHash >> 29);
}

}  // namespace

FastPlotSampler::FastPlotSampler(const TessarinModel& iModel)
    : mNumRows(iModel.GetNumRows()),
      mNumCols(iModel.GetNumCols()),
      mNumWords((mNumRows + kWordBits - 1) / kWordBits),
      mIsDiploid(iModel.GetPloidy() == kPloidy_Diploid),
      mCells(mNumCols),
      mRowCells(mNumRows * mNumCols),
      mIncompleteRows(mNumCols, std::vector<Word>(mNumWords, 0)),
      mMatching(mNumCols) {
  const AlleleCodes theCodes(iModel);
  for (std::size_t k = 0; k < mNumCols; ++k) {
    std::unordered_map<std::uint64_t, std::uint32_t> theCellIds;
    for (std::size_t r = 0; r < mNumRows; ++r) {
      std::uint32_t theLow = theCodes.Allele(r, k, 0);
      std::uint32_t theHigh = mIsDiploid ? theCodes.Allele(r, k, 1) : theLow;
      if (theLow > theHigh) std::swap(theLow, theHigh);
      const std::uint64_t theKey = (std::uint64_t{theLow} << 32) | theHigh;
      const auto [theEntry, isNew] = theCellIds.try_emplace(theKey, static_cast<std::uint32_t>(mCells[k].size()));
      if (isNew) mCells[k].push_back(Cell{theLow, theHigh});
      mRowCells[r * mNumCols + k] = theEntry->second;
      if (theHigh == AlleleCodes::kMissing) mIncompleteRows[k][r / kWordBits] |= Word{1} << (r % kWordBits);
    }
    mMatching[k].resize(mCells[k].size());
  }
  mIncomplete.resize(mNumWords);
  mRowMatches.resize(mNumWords);
  mReps.resize(mNumWords);
  mAbsorbed.resize(mNumWords);
  mGroupOfRow.resize(mNumRows);
  std::size_t theNumSlots = 1;
  while (theNumSlots < 2 * mNumRows) theNumSlots *= 2;
  mSlots.resize(theNumSlots);
}

bool FastPlotSampler::IsCellComplete(std::size_t iCol, std::uint32_t iCell) const {
  return mCells[iCol][iCell].mHigh != AlleleCodes::kMissing;
}

bool FastPlotSampler::IsCellWildcard(std::size_t iCol, std::uint32_t iCell) const {
  return mCells[iCol][iCell].mLow == AlleleCodes::kMissing;
}

// Relaxed distance 0: the alleles pair one to one, a missing allele pairing with any.
bool FastPlotSampler::AreCellsMatching(std::size_t iCol, std::uint32_t iCell1, std::uint32_t iCell2) const {
  const Cell& a = mCells[iCol][iCell1];
  const Cell& b = mCells[iCol][iCell2];
  if (!mIsDiploid) return AllelesMatch(a.mLow, b.mLow);
  return (AllelesMatch(a.mLow, b.mLow) && AllelesMatch(a.mHigh, b.mHigh)) ||
         (AllelesMatch(a.mLow, b.mHigh) && AllelesMatch(a.mHigh, b.mLow));
}

const FastPlotSampler::Word* FastPlotSampler::MatchingRows(std::size_t iCol, std::uint32_t iCell) {
  std::vector<Word>& theRows = mMatching[iCol][iCell];
  if (theRows.empty()) {
    theRows.assign(mNumWords, 0);
    const std::size_t theNumCells = mCells[iCol].size();
    std::vector<bool> isMatching(theNumCells);
    for (std::uint32_t c = 0; c < theNumCells; ++c) isMatching[c] = AreCellsMatching(iCol, iCell, c);
    for (std::size_t r = 0; r < mNumRows; ++r) {
      if (isMatching[mRowCells[r * mNumCols + iCol]]) theRows[r / kWordBits] |= Word{1} << (r % kWordBits);
    }
  }
  return theRows.data();
}

bool FastPlotSampler::AreRowsEqual(std::size_t iRow1, std::size_t iRow2, const Combination& iLoci) const {
  for (unsigned int k = 0; k < iLoci.Size(); ++k) {
    if (mRowCells[iRow1 * mNumCols + iLoci[k]] != mRowCells[iRow2 * mNumCols + iLoci[k]]) return false;
  }
  return true;
}

// Fills mRowMatches with the rows at relaxed distance 0 from the row over the
// sampled loci; words outside oFirstWord .. oLastWord are left undefined.
void FastPlotSampler::MatchRow(std::size_t iRow, const Combination& iLoci, std::size_t& oFirstWord,
                               std::size_t& oLastWord) {
  oFirstWord = 0;
  oLastWord = mNumWords - 1;
  bool isFirst = true;
  for (unsigned int k = 0; k < iLoci.Size(); ++k) {
    const std::uint32_t theCell = mRowCells[iRow * mNumCols + iLoci[k]];
    if (IsCellWildcard(iLoci[k], theCell)) continue;
    const Word* theMatching = MatchingRows(iLoci[k], theCell);
    for (std::size_t w = oFirstWord; w <= oLastWord; ++w) {
      mRowMatches[w] = isFirst ? theMatching[w] : (mRowMatches[w] & theMatching[w]);
    }
    isFirst = false;
    // The row matches itself, so the range never empties.
    while (mRowMatches[oFirstWord] == 0) ++oFirstWord;
    while (mRowMatches[oLastWord] == 0) --oLastWord;
  }
  if (isFirst) {
    // Missing everywhere: every isolate matches.
    std::fill(mRowMatches.begin(), mRowMatches.end(), ~Word{0});
    if (mNumRows % kWordBits != 0) mRowMatches.back() = (Word{1} << (mNumRows % kWordBits)) - 1;
  }
}

PlotSample FastPlotSampler::Sample(const Combination& iSortedLoci) {
  std::fill(mIncomplete.begin(), mIncomplete.end(), 0);
  for (unsigned int k = 0; k < iSortedLoci.Size(); ++k) {
    const std::vector<Word>& theRows = mIncompleteRows[iSortedLoci[k]];
    for (std::size_t w = 0; w < mNumWords; ++w) mIncomplete[w] |= theRows[w];
  }
  const auto isIncomplete = [&](std::size_t iRow) { return (mIncomplete[iRow / kWordBits] >> (iRow % kWordBits)) & 1u; };

  // Complete rows: grouped by their cells at the sampled loci.
  std::uint64_t theNumMatchingPairs = 0;
  std::fill(mSlots.begin(), mSlots.end(), 0);
  mGroupSize.clear();
  const std::size_t theMask = mSlots.size() - 1;
  for (std::size_t r = 0; r < mNumRows; ++r) {
    if (isIncomplete(r)) continue;
    std::uint64_t theHash = 0;
    for (unsigned int k = 0; k < iSortedLoci.Size(); ++k) theHash = Mix(theHash + mRowCells[r * mNumCols + iSortedLoci[k]] + 1);
    std::size_t theSlot = theHash & theMask;
    while (mSlots[theSlot] != 0 && !AreRowsEqual(mSlots[theSlot] - 1, r, iSortedLoci)) theSlot = (theSlot + 1) & theMask;
    if (mSlots[theSlot] == 0) {
      mSlots[theSlot] = static_cast<std::uint32_t>(r + 1);
      mGroupOfRow[r] = static_cast<std::uint32_t>(mGroupSize.size());
      mGroupSize.push_back(0);
    } else {
      mGroupOfRow[r] = mGroupOfRow[mSlots[theSlot] - 1];
    }
    theNumMatchingPairs += mGroupSize[mGroupOfRow[r]]++;
  }

  // The greedy grouping in isolate order: a row is a representative unless
  // an earlier representative matches it.
  mGroupHasRep.assign(mGroupSize.size(), false);
  std::fill(mReps.begin(), mReps.end(), 0);
  std::fill(mAbsorbed.begin(), mAbsorbed.end(), 0);
  unsigned int theNumReps = 0;
  for (std::size_t r = 0; r < mNumRows; ++r) {
    const std::size_t theWord = r / kWordBits;
    const Word theBit = Word{1} << (r % kWordBits);
    if (!isIncomplete(r)) {
      if ((mAbsorbed[theWord] & theBit) != 0 || mGroupHasRep[mGroupOfRow[r]]) continue;
      mGroupHasRep[mGroupOfRow[r]] = true;
    } else {
      std::size_t theFirst = 0;
      std::size_t theLast = 0;
      MatchRow(r, iSortedLoci, theFirst, theLast);
      // Pairs with every complete row, and with the incomplete rows before it.
      bool isAbsorbed = false;
      for (std::size_t w = theFirst; w <= theLast; ++w) {
        const Word theBelow = w < theWord ? ~Word{0} : (w == theWord ? theBit - 1 : 0);
        theNumMatchingPairs += static_cast<std::uint64_t>(std::popcount(mRowMatches[w] & ~mIncomplete[w]));
        theNumMatchingPairs += static_cast<std::uint64_t>(std::popcount(mRowMatches[w] & mIncomplete[w] & theBelow));
        if ((mRowMatches[w] & mReps[w] & theBelow) != 0) isAbsorbed = true;
      }
      if (isAbsorbed) continue;
      for (std::size_t w = theFirst; w <= theLast; ++w) mAbsorbed[w] |= mRowMatches[w];
    }
    mReps[theWord] |= theBit;
    ++theNumReps;
  }

  PlotSample theSample;
  theSample.mNumGtypes = theNumReps;
  const std::uint64_t theNumPairs = std::uint64_t{mNumRows} * (mNumRows - 1) / 2;
  theSample.mDiversity = static_cast<double>(theNumPairs - theNumMatchingPairs) / static_cast<double>(theNumPairs);
  return theSample;
}
