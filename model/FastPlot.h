// PlotSample and FastPlotSampler: one sample of the diversity plot, the
// isolates over a set of sampled loci summarised as the number of genotypes
// (greedy grouping in isolate order at relaxed distance 0) and the diversity
// (the proportion of pairs of isolates at a distance above 0).
//
// FastPlotSampler finds both without the table of all pairs of isolates. Rows
// with no missing cell at the sampled loci match exactly when their cells are
// equal, so they are grouped by hashing. A row with missing cells is matched
// against all rows at once, bit-parallel: per locus the isolates whose cell
// matches its own (a bitset per locus and cell, made when first needed),
// ANDed over the sampled loci.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "AlleleCodes.h"
#include "Combination.h"

class TessarinModel;

struct PlotSample {
  unsigned int mNumGtypes = 0;
  double mDiversity = 0.0;
};

// The plain computation from the distances of every pair of isolates.
PlotSample PlainPlotSample(const TessarinModel& iModel, const Combination& iSortedLoci, std::vector<int>& ioDistArray);

class FastPlotSampler {
 public:
  explicit FastPlotSampler(const TessarinModel& iModel);
  PlotSample Sample(const Combination& iSortedLoci);

 private:
  using Word = std::uint64_t;

  // One distinct cell of a locus: its allele codes, lower first (kMissing sorts last).
  struct Cell {
    std::uint32_t mLow;
    std::uint32_t mHigh;
  };

  bool IsCellComplete(std::size_t iCol, std::uint32_t iCell) const;
  bool IsCellWildcard(std::size_t iCol, std::uint32_t iCell) const;
  bool AreCellsMatching(std::size_t iCol, std::uint32_t iCell1, std::uint32_t iCell2) const;
  // The rows whose cell at a locus matches a cell (its own rows at least).
  struct MatchSet {
    std::vector<Word> mRows;
    std::size_t mCount = 0;
    std::size_t mFirstWord = 0;  // the words holding rows
    std::size_t mLastWord = 0;
  };
  const MatchSet& MatchingRows(std::size_t iCol, std::uint32_t iCell);
  bool AreRowsEqual(std::size_t iRow1, std::size_t iRow2) const;
  void MatchRow(std::size_t iRow);

  std::size_t mNumRows;
  std::size_t mNumCols;
  std::size_t mNumWords;                               // words of a bitset over the isolates
  bool mIsDiploid;
  std::vector<std::vector<Cell>> mCells;              // per locus, its distinct cells
  std::vector<std::uint32_t> mRowCells;               // cell of row r at locus k: [r * cols + k]
  std::vector<std::vector<Word>> mIncompleteRows;     // per locus, rows whose cell there has a missing allele
  std::vector<std::vector<MatchSet>> mMatching;  // per locus and cell, rows matching it (built on demand)

  // Scratch of one sample.
  struct RowLocus {
    std::uint32_t mLocus;
    std::uint32_t mCell;
    const MatchSet* mSet;
  };
  std::vector<std::uint32_t> mLoci;   // the sampled loci
  std::vector<RowLocus> mRowLoci;     // the current row's loci that restrict its matches
  std::vector<Word> mIncomplete;      // rows with a missing cell at some sampled locus
  std::vector<Word> mRowMatches;      // rows that may match the current row
  std::vector<std::uint32_t> mMatches;  // rows matching the current row
  std::vector<Word> mReps;            // representatives found so far
  std::vector<Word> mAbsorbed;        // rows matched by an earlier representative with missing cells
  std::vector<std::uint32_t> mGroupOfRow;
  std::vector<std::uint32_t> mGroupSize;
  std::vector<bool> mGroupHasRep;
  std::vector<std::uint32_t> mSlots;  // hash table of complete rows: a group's first row + 1, 0 empty
};
