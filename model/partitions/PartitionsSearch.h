// The partitions file of a run, whichever store holds the data: the opening
// with the observed data, the splits found in them isolate by isolate, then
// the randomised datasets (each shuffled from the one before) with the sizes
// of their splits, and the closing line. The store gives its cells, its
// settings and listing, its shuffle and a search of its current dataset.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "Progress.h"

struct PartitionsPiece;

// The first groups of the valid splits of a dataset, as FindValidSplits
// gives them; a search made ready on the calling thread, run on any.
using SplitsSearch = std::function<std::vector<std::vector<int>>()>;

// What the run asks of the store of the data.
struct PartitionsData {
  unsigned int mNumIsolates = 0;
  unsigned int mNumLoci = 0;
  // The text of a cell of the observed data, as the listing shows it.
  std::function<std::string(unsigned int, unsigned int)> mCell;
  // The settings, the run's record and the listing of the observed data.
  std::function<void(std::ostream&)> mOpening;
  // Makes the next randomised dataset from the current one.
  std::function<void()> mShuffle;
  // The search of the current dataset.
  std::function<SplitsSearch()> mPrepareSearch;
  // The listing and settings of the current dataset, heading its report.
  std::function<void(std::ostream&)> mListing;
  // Told of replicate i before its report is written; may be empty.
  std::function<void(unsigned int iReplicate, unsigned int iNumRandomizations)> mOnReplicate;
  yarl::ProgressObserver* mProgress = nullptr;  // not owned; may be null
  unsigned int mNumJobs = 1;  // threads the searches of the randomised datasets are spread over
};

// Writes the partitions file of iData and returns the number of partitions
// found in all datasets; oNumObserved, when given, receives the number in
// the observed data. With ioPiece, only its replicates are searched (after
// replaying the shuffles before them) and its tally stands for the closing
// line. The shuffles leave the store's current dataset changed.
int SearchPartitions(std::ostream& ioPartStream, const PartitionsData& iData, unsigned int iNumRandomizations,
                     int* oNumObserved, PartitionsPiece* ioPiece);

// Writes the splits found in dataset iRepNum (0: the observed data, listed
// isolate by isolate with iData's cells; else headed once by iDataListing)
// and the frequencies of their sizes; returns how many there are.
int WriteFoundSplits(std::ostream& ioPartStream, const PartitionsData& iData, unsigned int iRepNum,
                     const std::vector<std::vector<int>>& iSplits, const std::string& iDataListing);
