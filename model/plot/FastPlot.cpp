// One sample of the diversity plot from coded cells; see FastPlot.h.
#include "plot/FastPlot.h"

#include <algorithm>
#include <bit>
#include <random>
#include <unordered_map>

#include "data/AlleleCodes.h"
#include "data/TessarinModel.h"

namespace {

constexpr std::size_t kWordBits = 64;
// The first sampled loci are taken two by two, in at most this many pairs,
constexpr std::size_t kMaxPairSlots = 4;
// each with at most this many pairs of cells whose matching rows are shared.
constexpr std::size_t kMaxPairSets = 4096;
// The bitsets of matching rows (of cells and of pairs of cells) kept from
// sample to sample hold at most about this many words (1 GB) in all samplers
// of a plot; beyond it they are dropped and made again when needed.
constexpr std::size_t kMaxKeptMatchWords = std::size_t{1} << 27;

using Word = std::uint64_t;

bool AllelesMatch(std::uint32_t iAllele1, std::uint32_t iAllele2) {
  return iAllele1 == iAllele2 || iAllele1 == AlleleCodes::kMissing || iAllele2 == AlleleCodes::kMissing;
}

void SetBit(Word* ioBits, std::size_t iBit) { ioBits[iBit / kWordBits] |= Word{1} << (iBit % kWordBits); }

}  // namespace

FastPlotSampler::FastPlotSampler(const TessarinModel& iModel, unsigned int iNumSamplers)
    : mMaxKeptWords(kMaxKeptMatchWords / (iNumSamplers == 0 ? 1 : iNumSamplers)),
      mNumRows(iModel.GetNumRows()),
      mNumCols(iModel.GetNumCols()),
      mNumWords((mNumRows + kWordBits - 1) / kWordBits),
      mIsDiploid(iModel.GetPloidy() == kPloidy_Diploid),
      mCells(mNumCols),
      mRowCells(mNumRows * mNumCols),
      mCellBase(mNumCols + 1, 0),
      mSharing(mNumCols, 0.0),
      mIncompleteRows(mNumCols, std::vector<Word>(mNumWords, 0)) {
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
      if (theHigh == AlleleCodes::kMissing) SetBit(mIncompleteRows[k].data(), r);
    }
    std::vector<double> theCellRows(mCells[k].size());
    for (std::size_t r = 0; r < mNumRows; ++r) theCellRows[CellOf(r, k)] += 1.0;
    for (const double theRows : theCellRows) mSharing[k] += theRows * theRows;
    mCellBase[k + 1] = mCellBase[k] + mCells[k].size();
    for (const Cell& theCell : mCells[k]) mIsWildcard.push_back(theCell.mLow == AlleleCodes::kMissing ? 1 : 0);
  }

  // Random keys: a complete row's key is the sum of its cells' keys.
  std::mt19937_64 theRandom(0x7E55A41Eu);
  mCellKeys.resize(mCellBase[mNumCols]);
  for (std::uint64_t& theKey : mCellKeys) theKey = theRandom();
  mMatching.resize(mCellBase[mNumCols]);
  mIncomplete.resize(mNumWords);
  mCandidates.resize(mNumWords);
  mRowMatches.resize(mNumWords);
  mLiveWords.resize(mNumWords);
  mReps.resize(mNumWords);
  mAbsorbed.resize(mNumWords);
  mGroupOfRow.resize(mNumRows);
  std::size_t theNumSlots = 1;
  while (theNumSlots < 2 * mNumRows) theNumSlots *= 2;
  mSlots.resize(theNumSlots);
  mSlotKeys.resize(theNumSlots);
}

// Relaxed distance 0: the alleles pair one to one, a missing allele pairing with any.
bool FastPlotSampler::AreCellsMatching(std::size_t iCol, std::uint32_t iCell1, std::uint32_t iCell2) const {
  const Cell& a = mCells[iCol][iCell1];
  const Cell& b = mCells[iCol][iCell2];
  if (!mIsDiploid) return AllelesMatch(a.mLow, b.mLow);
  return (AllelesMatch(a.mLow, b.mLow) && AllelesMatch(a.mHigh, b.mHigh)) ||
         (AllelesMatch(a.mLow, b.mHigh) && AllelesMatch(a.mHigh, b.mLow));
}

const FastPlotSampler::MatchSet& FastPlotSampler::BuildMatchingRows(std::size_t iCol, std::size_t iCell) {
  MatchSet& theSet = mMatching[iCell];
  theSet.mRows.assign(mNumWords, 0);
  mNumMatchWords += mNumWords;
  const auto theCell = static_cast<std::uint32_t>(iCell - mCellBase[iCol]);
  const std::size_t theNumCells = mCells[iCol].size();
  std::vector<char> isMatching(theNumCells);
  for (std::uint32_t c = 0; c < theNumCells; ++c) isMatching[c] = AreCellsMatching(iCol, theCell, c);
  theSet.mFirstWord = mNumWords;
  for (std::size_t r = 0; r < mNumRows; ++r) {
    if (!isMatching[CellOf(r, iCol)]) continue;
    SetBit(theSet.mRows.data(), r);
    theSet.mFirstWord = std::min(theSet.mFirstWord, r / kWordBits);
    theSet.mLastWord = r / kWordBits;
  }
  return theSet;
}

bool FastPlotSampler::AreRowsEqual(std::size_t iRow1, std::size_t iRow2) const {
  for (const std::uint32_t theLocus : mLoci) {
    if (CellOf(iRow1, theLocus) != CellOf(iRow2, theLocus)) return false;
  }
  return true;
}

// Groups the complete rows by their cells at the sampled loci, through a
// hash table keyed by the sum of their cells' random keys; returns the
// number of pairs of complete rows in the same group.
std::uint64_t FastPlotSampler::GroupCompleteRows() {
  std::uint64_t theNumPairs = 0;
  std::fill(mSlots.begin(), mSlots.end(), 0);
  mGroupSize.clear();
  const std::size_t theMask = mSlots.size() - 1;
  mLocusKeys.clear();
  for (const std::uint32_t theLocus : mLoci) mLocusKeys.push_back(&mCellKeys[mCellBase[theLocus]]);
  const std::size_t theNumLoci = mLoci.size();
  for (std::size_t r = 0; r < mNumRows; ++r) {
    if (IsIncomplete(r)) continue;
    const std::uint32_t* theRowCells = &mRowCells[r * mNumCols];
    std::uint64_t theKey = 0;
    for (std::size_t j = 0; j < theNumLoci; ++j) theKey += mLocusKeys[j][theRowCells[mLoci[j]]];
    std::size_t theSlot = (theKey ^ (theKey >> 32)) & theMask;
    while (mSlots[theSlot] != 0 && !(mSlotKeys[theSlot] == theKey && AreRowsEqual(mSlots[theSlot] - 1, r))) {
      theSlot = (theSlot + 1) & theMask;
    }
    if (mSlots[theSlot] == 0) {
      mSlots[theSlot] = static_cast<std::uint32_t>(r + 1);
      mSlotKeys[theSlot] = theKey;
      mGroupOfRow[r] = static_cast<std::uint32_t>(mGroupSize.size());
      mGroupSize.push_back(0);
    } else {
      mGroupOfRow[r] = mGroupOfRow[mSlots[theSlot] - 1];
    }
    theNumPairs += mGroupSize[mGroupOfRow[r]]++;
  }
  return theNumPairs;
}

// Shares among the rows the ANDs of the first sampled loci, where rows part
// soonest: they are taken two by two, and each pair of cells at a pair of
// loci is ANDed once.
void FastPlotSampler::PreparePairSets() {
  mPairSlots.clear();
  while (mPairSlots.size() < kMaxPairSlots && 2 * mPairSlots.size() + 1 < mLoci.size()) {
    const std::size_t theLocusA = mLoci[2 * mPairSlots.size()];
    const std::size_t theLocusB = mLoci[2 * mPairSlots.size() + 1];
    const std::size_t theNumPairs = mCells[theLocusA].size() * mCells[theLocusB].size();
    if (theNumPairs > kMaxPairSets) break;
    PairTable& theTable = mPairTables[std::uint64_t{theLocusA} * mNumCols + theLocusB];
    if (theTable.mSets.empty()) {
      theTable.mNumCellsB = mCells[theLocusB].size();
      theTable.mSets.resize(theNumPairs);
      mNumMatchWords += theNumPairs * sizeof(MatchSet) / sizeof(Word);
    }
    mPairSlots.push_back(&theTable);
  }
}

const FastPlotSampler::MatchSet& FastPlotSampler::BuildPairSet(std::size_t iSlot, MatchSet& ioSet, std::uint32_t iCellA,
                                                                std::uint32_t iCellB) {
  const std::size_t theLocusA = mLoci[2 * iSlot];
  const std::size_t theLocusB = mLoci[2 * iSlot + 1];
  const MatchSet& theSetA = MatchingRows(theLocusA, mCellBase[theLocusA] + iCellA);
  const MatchSet& theSetB = MatchingRows(theLocusB, mCellBase[theLocusB] + iCellB);
  ioSet.mRows.assign(mNumWords, 0);
  mNumMatchWords += mNumWords;
  // Both sets hold the rows with both cells, so the pair is never empty.
  ioSet.mFirstWord = mNumWords;
  ioSet.mLastWord = 0;
  for (std::size_t w = std::max(theSetA.mFirstWord, theSetB.mFirstWord); w <= std::min(theSetA.mLastWord, theSetB.mLastWord); ++w) {
    ioSet.mRows[w] = theSetA.mRows[w] & theSetB.mRows[w];
    if (ioSet.mRows[w] == 0) continue;
    ioSet.mFirstWord = std::min(ioSet.mFirstWord, w);
    ioSet.mLastWord = w;
  }
  return ioSet;
}

// Frees the kept sets of matching rows; they are made again when needed.
void FastPlotSampler::DropKeptSets() {
  for (MatchSet& theSet : mMatching) std::vector<Word>().swap(theSet.mRows);
  mPairTables.clear();
  mNumMatchWords = 0;
}

// ANDs into mRowMatches the rows matching a row's cell at mLoci[iLocusIndex],
// over the live words; false when none are left.
bool FastPlotSampler::AndLocus(std::size_t iRow, std::size_t iLocusIndex) {
  const std::size_t theLocus = mLoci[iLocusIndex];
  const std::size_t theCell = CellIndex(iRow, theLocus);
  if (mIsWildcard[theCell] != 0) return true;
  const Word* __restrict theRows = MatchingRows(theLocus, theCell).mRows.data();
  Word* __restrict theMatches = mRowMatches.data();
  std::uint32_t* __restrict theLive = mLiveWords.data();
  std::size_t theStillLive = 0;
  for (std::size_t i = 0; i < mNumLiveWords; ++i) {
    const std::uint32_t w = theLive[i];
    const Word theBits = theMatches[w] & theRows[w];
    theMatches[w] = theBits;
    theLive[theStillLive] = w;
    theStillLive += theBits != 0 ? 1 : 0;
  }
  mNumLiveWords = theStillLive;
  return theStillLive != 0;
}

// Leaves in mRowMatches the candidates of an incomplete row at relaxed
// distance 0 from it over the sampled loci, and in mLiveWords the words of
// it that hold rows; false when there are none. The row starts from the
// shared sets of its pairs of cells at the first sampled loci (a pair with a
// wholly missing cell is left to the ANDs locus by locus), and the bitsets
// of its other loci are ANDed over the words still holding rows only, which
// soon are few.
bool FastPlotSampler::MatchIncompleteRow(std::size_t iRow) {
  const Word* theStarts[kMaxPairSlots];
  std::size_t theNumStarts = 0;
  std::size_t theFirst = 0;
  std::size_t theLast = mNumWords - 1;
  unsigned int theLeftOut = 0;  // bit p: the pair p has a wholly missing cell
  for (std::size_t p = 0; p < mPairSlots.size(); ++p) {
    const std::uint32_t theCellA = CellOf(iRow, mLoci[2 * p]);
    const std::uint32_t theCellB = CellOf(iRow, mLoci[2 * p + 1]);
    if (mIsWildcard[CellIndex(iRow, mLoci[2 * p])] != 0 || mIsWildcard[CellIndex(iRow, mLoci[2 * p + 1])] != 0) {
      theLeftOut |= 1u << p;
      continue;
    }
    const MatchSet& thePair = PairSet(p, theCellA, theCellB);
    theStarts[theNumStarts++] = thePair.mRows.data();
    theFirst = std::max(theFirst, thePair.mFirstWord);
    theLast = std::min(theLast, thePair.mLastWord);
  }
  if (theFirst > theLast) return false;
  // The candidates and the pair sets over the whole range at once.
  static_assert(kMaxPairSlots == 4, "the pass below ANDs four pair sets");
  Word* __restrict theMatches = mRowMatches.data();
  std::uint32_t* __restrict theLive = mLiveWords.data();
  std::size_t theNumLive = 0;
  const Word* __restrict theCandidates = mCandidates.data();
  const Word* __restrict theSet0 = theNumStarts > 0 ? theStarts[0] : theCandidates;
  const Word* __restrict theSet1 = theNumStarts > 1 ? theStarts[1] : theCandidates;
  const Word* __restrict theSet2 = theNumStarts > 2 ? theStarts[2] : theCandidates;
  const Word* __restrict theSet3 = theNumStarts > 3 ? theStarts[3] : theCandidates;
  for (std::size_t w = theFirst; w <= theLast; ++w) {
    theMatches[w] = theCandidates[w] & theSet0[w] & theSet1[w] & theSet2[w] & theSet3[w];
  }
  for (std::size_t w = theFirst; w <= theLast; ++w) {
    theLive[theNumLive] = static_cast<std::uint32_t>(w);
    theNumLive += theMatches[w] != 0 ? 1 : 0;
  }
  mNumLiveWords = theNumLive;
  if (theNumLive == 0) return false;
  // The loci of pairs left out, then the loci after the pairs.
  for (std::size_t p = 0; theLeftOut != 0; ++p, theLeftOut >>= 1) {
    if ((theLeftOut & 1u) != 0 && !(AndLocus(iRow, 2 * p) && AndLocus(iRow, 2 * p + 1))) return false;
  }
  for (std::size_t j = 2 * mPairSlots.size(); j < mLoci.size(); ++j) {
    if (!AndLocus(iRow, j)) return false;
  }
  return true;
}

PlotSample FastPlotSampler::Sample(const Combination& iSortedLoci) {
  if (mNumMatchWords > mMaxKeptWords) DropKeptSets();
  mLoci.clear();
  for (unsigned int k = 0; k < iSortedLoci.Size(); ++k) mLoci.push_back(iSortedLoci[k]);
  // Rows part soonest at the loci where few share a cell.
  std::sort(mLoci.begin(), mLoci.end(), [this](std::uint32_t a, std::uint32_t b) { return mSharing[a] < mSharing[b]; });
  std::fill(mIncomplete.begin(), mIncomplete.end(), 0);
  for (const std::uint32_t theLocus : mLoci) {
    const std::vector<Word>& theRows = mIncompleteRows[theLocus];
    for (std::size_t w = 0; w < mNumWords; ++w) mIncomplete[w] |= theRows[w];
  }
  for (std::size_t w = 0; w < mNumWords; ++w) mCandidates[w] = ~mIncomplete[w];
  if (mNumRows % kWordBits != 0) mCandidates.back() &= (Word{1} << (mNumRows % kWordBits)) - 1;

  std::uint64_t theNumMatchingPairs = GroupCompleteRows();
  PreparePairSets();

  // The greedy grouping in isolate order: a row is a representative unless
  // an earlier representative matches it.
  mGroupHasRep.assign(mGroupSize.size(), 0);
  std::fill(mReps.begin(), mReps.end(), 0);
  std::fill(mAbsorbed.begin(), mAbsorbed.end(), 0);
  unsigned int theNumReps = 0;
  for (std::size_t r = 0; r < mNumRows; ++r) {
    if (!IsIncomplete(r)) {
      if (((mAbsorbed[r / kWordBits] >> (r % kWordBits)) & 1u) != 0 || mGroupHasRep[mGroupOfRow[r]]) continue;
      mGroupHasRep[mGroupOfRow[r]] = 1;
      SetBit(mReps.data(), r);
      ++theNumReps;
      continue;
    }
    const bool hasMatches = MatchIncompleteRow(r);
    SetBit(mCandidates.data(), r);
    if (hasMatches) {
      // Pairs with every complete row, and with the incomplete rows before it;
      // the row joins an earlier representative that matches it.
      bool isAbsorbed = false;
      for (std::size_t i = 0; i < mNumLiveWords; ++i) {
        const std::size_t w = mLiveWords[i];
        theNumMatchingPairs += static_cast<std::uint64_t>(std::popcount(mRowMatches[w]));
        isAbsorbed = isAbsorbed || (mRowMatches[w] & mReps[w]) != 0;
      }
      if (isAbsorbed) continue;
      for (std::size_t i = 0; i < mNumLiveWords; ++i) mAbsorbed[mLiveWords[i]] |= mRowMatches[mLiveWords[i]];
    }
    SetBit(mReps.data(), r);
    ++theNumReps;
  }

  PlotSample theSample;
  theSample.mNumGtypes = theNumReps;
  const std::uint64_t theNumPairs = std::uint64_t{mNumRows} * (mNumRows - 1) / 2;
  theSample.mDiversity = static_cast<double>(theNumPairs - theNumMatchingPairs) / static_cast<double>(theNumPairs);
  return theSample;
}
