// One sample of the diversity plot from coded cells; see FastPlot.h.
#include "FastPlot.h"

#include <algorithm>
#include <bit>
#include <unordered_map>

#include "TessarinModel.h"

namespace {

constexpr std::size_t kWordBits = 64;

// Matching is not transitive: alleles 1 and 2 both match a missing one but not each other. Rows
// with missing alleles therefore cannot simply be put into groups of equals.
bool AllelesMatch(std::uint32_t iAllele1, std::uint32_t iAllele2) {
  return iAllele1 == iAllele2 || iAllele1 == AlleleCodes::kMissing || iAllele2 == AlleleCodes::kMissing;
}

// The slot index uses only the low bits of the hash. Multiplication carries differences upwards
// only, so the shifts bring the high bits back down.
std::uint64_t Mix(std::uint64_t iHash) {
  iHash ^= iHash >> 31;
  iHash *= 0x9E3779B97F4A7C15ULL;
  return iHash ^ (iHash >> 29);
}

}  // namespace

// Numbers the distinct cells of each locus in order of first appearance, so that later comparisons
// use one small id instead of two alleles. The match sets stay empty until MatchingRows first
// needs them.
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
      // Sorting makes 3/5 and 5/3 the same cell. The tests for missing alleles also rely on it,
      // with kMissing sorting above the real codes: a missing high allele means an incomplete
      // cell, a missing low one means both are missing.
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
  // A power of two lets a mask replace the modulo, and at least twice as many slots as rows
  // guarantees that probing meets an empty one. 100 rows give 256 slots.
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
  // Both pairings are needed, because sorting puts a missing allele last whatever it stands
  // opposite. 2/5 matches 5/missing only crosswise.
  return (AllelesMatch(a.mLow, b.mLow) && AllelesMatch(a.mHigh, b.mHigh)) ||
         (AllelesMatch(a.mLow, b.mHigh) && AllelesMatch(a.mHigh, b.mLow));
}

// Builds the set on first use and keeps it for later samples, since the cells do not change. An
// empty mRows marks a set not yet built. The outer vectors must not be resized afterwards, as
// MatchRow holds pointers to the sets.
const FastPlotSampler::MatchSet& FastPlotSampler::MatchingRows(std::size_t iCol, std::uint32_t iCell) {
  MatchSet& theSet = mMatching[iCol][iCell];
  if (theSet.mRows.empty()) {
    theSet.mRows.assign(mNumWords, 0);
    const std::size_t theNumCells = mCells[iCol].size();
    std::vector<bool> isMatching(theNumCells);
    // Alleles are compared once per distinct cell; the pass over the rows then only looks up the
    // answer.
    for (std::uint32_t c = 0; c < theNumCells; ++c) isMatching[c] = AreCellsMatching(iCol, iCell, c);
    theSet.mFirstWord = mNumWords;
    for (std::size_t r = 0; r < mNumRows; ++r) {
      if (!isMatching[mRowCells[r * mNumCols + iCol]]) continue;
      theSet.mRows[r / kWordBits] |= Word{1} << (r % kWordBits);
      ++theSet.mCount;
      theSet.mFirstWord = std::min(theSet.mFirstWord, r / kWordBits);
      theSet.mLastWord = r / kWordBits;
    }
  }
  return theSet;
}

bool FastPlotSampler::AreRowsEqual(std::size_t iRow1, std::size_t iRow2) const {
  for (const std::uint32_t theLocus : mLoci) {
    if (mRowCells[iRow1 * mNumCols + theLocus] != mRowCells[iRow2 * mNumCols + theLocus]) return false;
  }
  return true;
}

// Fills mMatches with the rows at relaxed distance 0 from the row over the
// sampled loci, in increasing order. Starting from the rows matching it at
// its most selective locus, bitsets are ANDed locus by locus over the words
// still holding rows, until those are few; the rows left are then checked
// cell by cell at the other loci.
void FastPlotSampler::MatchRow(std::size_t iRow) {
  constexpr std::size_t kFewWords = 3;
  const std::uint32_t* theRowCells = &mRowCells[iRow * mNumCols];
  // The loci where the row's cell is not missing altogether, the most selective first.
  mRowLoci.clear();
  for (const std::uint32_t theLocus : mLoci) {
    const std::uint32_t theCell = theRowCells[theLocus];
    // A wholly missing cell matches every row, so this locus cannot narrow the search.
    if (IsCellWildcard(theLocus, theCell)) continue;
    mRowLoci.push_back({theLocus, theCell, &MatchingRows(theLocus, theCell)});
    if (mRowLoci.back().mSet->mCount < mRowLoci.front().mSet->mCount) std::swap(mRowLoci.front(), mRowLoci.back());
  }
  mMatches.clear();
  if (mRowLoci.empty()) {
    // Missing everywhere: every isolate matches.
    for (std::size_t r = 0; r < mNumRows; ++r) mMatches.push_back(static_cast<std::uint32_t>(r));
    return;
  }

  const MatchSet& theBest = *mRowLoci.front().mSet;
  std::size_t theFirst = theBest.mFirstWord;
  std::size_t theLast = theBest.mLastWord;
  // Only the words in the range are copied. Those outside may hold bits from an earlier call and
  // must not be read.
  std::copy(theBest.mRows.begin() + static_cast<std::ptrdiff_t>(theFirst),
            theBest.mRows.begin() + static_cast<std::ptrdiff_t>(theLast) + 1,
            mRowMatches.begin() + static_cast<std::ptrdiff_t>(theFirst));
  std::size_t i = 1;
  // A difference of 3 means four words, so the ANDing stops at three or fewer. The index i carries
  // over, and the cell checks below resume at the first locus not yet applied.
  for (; i < mRowLoci.size() && theLast - theFirst >= kFewWords; ++i) {
    const Word* __restrict theRows = mRowLoci[i].mSet->mRows.data();
    Word* __restrict theMatches = mRowMatches.data();
    for (std::size_t w = theFirst; w <= theLast; ++w) theMatches[w] &= theRows[w];
    // The row matches itself, so the range never empties.
    while (mRowMatches[theFirst] == 0) ++theFirst;
    while (mRowMatches[theLast] == 0) --theLast;
  }
  for (std::size_t w = theFirst; w <= theLast; ++w) {
    // Each step clears the lowest set bit, so rows come out in increasing order: bits 2 and 3 of
    // word 1 give rows 66 and 67.
    for (Word theBits = mRowMatches[w]; theBits != 0; theBits &= theBits - 1) {
      mMatches.push_back(static_cast<std::uint32_t>(w * kWordBits + static_cast<std::size_t>(std::countr_zero(theBits))));
    }
  }
  // The other loci: keep the rows whose cell matches there.
  for (; i < mRowLoci.size() && mMatches.size() > 1; ++i) {
    const auto [theLocus, theCell, theSet] = mRowLoci[i];
    // The list is compacted in place; the write position never passes the row being read.
    std::size_t theKept = 0;
    for (const std::uint32_t theRow : mMatches) {
      const std::uint32_t theOtherCell = mRowCells[theRow * mNumCols + theLocus];
      if (theOtherCell == theCell || AreCellsMatching(theLocus, theCell, theOtherCell)) mMatches[theKept++] = theRow;
    }
    mMatches.resize(theKept);
  }
}

// Counts the genotypes and the diversity over the given loci. Complete rows match only when their
// cells are equal, so one hashing pass groups them; only incomplete rows need MatchRow. At least
// two rows are required, as the diversity divides by the number of pairs.
PlotSample FastPlotSampler::Sample(const Combination& iSortedLoci) {
  mLoci.clear();
  for (unsigned int k = 0; k < iSortedLoci.Size(); ++k) mLoci.push_back(iSortedLoci[k]);
  std::fill(mIncomplete.begin(), mIncomplete.end(), 0);
  for (const std::uint32_t theLocus : mLoci) {
    const std::vector<Word>& theRows = mIncompleteRows[theLocus];
    // Only the sampled loci count: a row with a missing allele elsewhere is complete here.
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
    for (const std::uint32_t theLocus : mLoci) theHash = Mix(theHash + mRowCells[r * mNumCols + theLocus] + 1);
    std::size_t theSlot = theHash & theMask;
    while (mSlots[theSlot] != 0 && !AreRowsEqual(mSlots[theSlot] - 1, r)) theSlot = (theSlot + 1) & theMask;
    if (mSlots[theSlot] == 0) {
      // The row is stored plus one because 0 marks an empty slot.
      mSlots[theSlot] = static_cast<std::uint32_t>(r + 1);
      mGroupOfRow[r] = static_cast<std::uint32_t>(mGroupSize.size());
      mGroupSize.push_back(0);
    } else {
      mGroupOfRow[r] = mGroupOfRow[mSlots[theSlot] - 1];
    }
    // Each row pairs with the members already in its group, so a group of four adds 0 + 1 + 2 + 3
    // = 6 pairs.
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
      // An earlier incomplete representative shows up in mAbsorbed, an earlier complete one in
      // mGroupHasRep.
      if ((mAbsorbed[theWord] & theBit) != 0 || mGroupHasRep[mGroupOfRow[r]]) continue;
      mGroupHasRep[mGroupOfRow[r]] = true;
    } else {
      MatchRow(r);
      // Pairs with every complete row, and with the incomplete rows before it.
      bool isAbsorbed = false;
      for (const std::uint32_t theOther : mMatches) {
        if (theOther < r && ((mReps[theOther / kWordBits] >> (theOther % kWordBits)) & 1u) != 0) isAbsorbed = true;
        // Complete rows never run MatchRow, so their pairs with incomplete rows are counted here
        // whatever the order. Two incomplete rows are counted once, at the later one, and the
        // row's match with itself is left out. The loop must therefore run to its end even once
        // isAbsorbed is set.
        if (!isIncomplete(theOther) || theOther < r) ++theNumMatchingPairs;
      }
      if (isAbsorbed) continue;
      // Only representatives absorb others; a row that was itself absorbed passes nothing on.
      for (const std::uint32_t theOther : mMatches) mAbsorbed[theOther / kWordBits] |= Word{1} << (theOther % kWordBits);
    }
    mReps[theWord] |= theBit;
    ++theNumReps;
  }

  PlotSample theSample;
  theSample.mNumGtypes = theNumReps;
  const std::uint64_t theNumPairs = std::uint64_t{mNumRows} * (mNumRows - 1) / 2;
  // The share of pairs that differ: 10 rows make 45 pairs, and 9 matching ones give 36 / 45 = 0.8.
  theSample.mDiversity = static_cast<double>(theNumPairs - theNumMatchingPairs) / static_cast<double>(theNumPairs);
  return theSample;
}
