// PlotSample and FastPlotSampler: one sample of the diversity plot, the
// isolates over a set of sampled loci summarised as the number of genotypes
// (greedy grouping in isolate order at relaxed distance 0) and the diversity
// (the proportion of pairs of isolates at a distance above 0).
//
// FastPlotSampler finds both without the table of all pairs of isolates. A
// row is complete when none of its cells at the sampled loci has a missing
// allele. Complete rows match exactly when their cells are equal, so they
// are grouped by hashing. A row with missing cells is matched against all
// rows at once, bit-parallel: per locus the isolates whose cell matches its
// own (a bitset per locus and cell, made when first needed), ANDed over the
// sampled loci and over the words still holding rows, which soon leaves
// none, as most rows differ. The first sampled loci (where rows part
// soonest) are taken two by two: the rows matching a pair of cells at a pair
// of loci are found once, kept from sample to sample, and shared by the rows
// holding that pair.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "plot/Combination.h"

class TessarinModel;

struct PlotSample {
  unsigned int mNumGtypes = 0;
  double mDiversity = 0.0;
};

// The plain computation from the distances of every pair of isolates.
PlotSample PlainPlotSample(const TessarinModel& iModel, const Combination& iSortedLoci, std::vector<int>& ioDistArray);

class FastPlotSampler {
 public:
  // iNumSamplers: how many samplers of the same plot share the bound on the
  // sets kept from sample to sample.
  explicit FastPlotSampler(const TessarinModel& iModel, unsigned int iNumSamplers = 1);
  PlotSample Sample(const Combination& iSortedLoci);

 private:
  using Word = std::uint64_t;

  // One distinct cell of a locus: its allele codes, lower first (kMissing sorts last).
  struct Cell {
    std::uint32_t mLow;
    std::uint32_t mHigh;
  };
  // The rows whose cell at a locus matches a cell (its own rows at least).
  struct MatchSet {
    std::vector<Word> mRows;
    std::size_t mFirstWord = 0;  // the words holding rows
    std::size_t mLastWord = 0;
  };

  // The rows matching a pair of cells at a pair of loci, made when first
  // needed and kept from sample to sample: [cell at the first * cells at the
  // second + cell at the second], a set with no words not made yet.
  struct PairTable {
    std::size_t mNumCellsB = 0;
    std::vector<MatchSet> mSets;
  };

  std::uint32_t CellOf(std::size_t iRow, std::size_t iCol) const { return mRowCells[iRow * mNumCols + iCol]; }
  // A row's cell at a locus, numbered across all loci.
  std::size_t CellIndex(std::size_t iRow, std::size_t iCol) const { return mCellBase[iCol] + CellOf(iRow, iCol); }
  bool AreCellsMatching(std::size_t iCol, std::uint32_t iCell1, std::uint32_t iCell2) const;
  // The rows matching a cell, numbered across all loci.
  const MatchSet& MatchingRows(std::size_t iCol, std::size_t iCell) {
    const MatchSet& theSet = mMatching[iCell];
    return theSet.mRows.empty() ? BuildMatchingRows(iCol, iCell) : theSet;
  }
  const MatchSet& BuildMatchingRows(std::size_t iCol, std::size_t iCell);
  bool AreRowsEqual(std::size_t iRow1, std::size_t iRow2) const;
  bool IsIncomplete(std::size_t iRow) const { return (mIncomplete[iRow / 64] >> (iRow % 64)) & 1u; }
  std::uint64_t GroupCompleteRows();
  void PreparePairSets();
  const MatchSet& PairSet(std::size_t iSlot, std::uint32_t iCellA, std::uint32_t iCellB) {
    PairTable& theTable = *mPairSlots[iSlot];
    MatchSet& theSet = theTable.mSets[iCellA * theTable.mNumCellsB + iCellB];
    return theSet.mRows.empty() ? BuildPairSet(iSlot, theSet, iCellA, iCellB) : theSet;
  }
  const MatchSet& BuildPairSet(std::size_t iSlot, MatchSet& ioSet, std::uint32_t iCellA, std::uint32_t iCellB);
  void DropKeptSets();
  bool AndLocus(std::size_t iRow, std::size_t iLocusIndex);
  bool MatchIncompleteRow(std::size_t iRow);

  std::size_t mMaxKeptWords;  // this sampler's share of the bound on kept words
  std::size_t mNumRows;
  std::size_t mNumCols;
  std::size_t mNumWords;                           // words of a bitset over the isolates
  bool mIsDiploid;
  std::vector<std::vector<Cell>> mCells;           // per locus, its distinct cells
  std::vector<std::uint32_t> mRowCells;            // cell of row r at locus k: [r * cols + k]
  std::vector<std::size_t> mCellBase;              // per locus, the number of its first cell across all loci
  std::vector<std::uint64_t> mCellKeys;            // per cell across all loci, random; a row's key sums them
  std::vector<char> mIsWildcard;                   // per cell across all loci: every allele missing
  std::vector<double> mSharing;                    // per locus, the pairs of rows (with itself) sharing a cell
  std::vector<std::vector<Word>> mIncompleteRows;  // per locus, rows whose cell there has a missing allele
  std::vector<MatchSet> mMatching;                 // per cell across all loci, rows matching it (built on demand)
  std::unordered_map<std::uint64_t, PairTable> mPairTables;  // by first locus * loci + second locus
  std::size_t mNumMatchWords = 0;                  // the words these two hold, with the tables themselves

  // Scratch of one sample.
  std::vector<std::uint32_t> mLoci;                // the sampled loci, where rows part soonest first
  std::vector<Word> mIncomplete;                   // rows with a missing allele at some sampled locus
  std::vector<Word> mCandidates;                   // the complete rows, and the incomplete rows done so far
  std::vector<Word> mRowMatches;                   // rows matching the current row,
  std::vector<std::uint32_t> mLiveWords;           //   in these words (the others are stale)
  std::size_t mNumLiveWords = 0;
  // Sampled loci 2p and 2p + 1 (in the order of mLoci) are the pair of slot
  // p: the rows holding the same cells there share one set of matching rows.
  std::vector<PairTable*> mPairSlots;              // into mPairTables
  std::vector<Word> mReps;                         // representatives found so far
  std::vector<Word> mAbsorbed;                     // rows matched by an earlier representative with missing cells
  std::vector<std::uint32_t> mGroupOfRow;          // of complete rows
  std::vector<std::uint32_t> mGroupSize;
  std::vector<char> mGroupHasRep;
  std::vector<const std::uint64_t*> mLocusKeys;    // per sampled locus, the keys of its cells
  std::vector<std::uint64_t> mSlotKeys;            // hash table of complete rows: a group's key,
  std::vector<std::uint32_t> mSlots;               //   and its first row + 1, 0 when empty
};
