/*
 * Searches the observed data for partitions, then a chain of shuffled datasets, and writes one
 * report of them all. SearchPartitions has WriteFoundSplits list the observed splits, then gives
 * yarl::RunInOrder three steps that share a slot per replicate: prepare, search, report. The data
 * are reached through the callbacks of PartitionsData, and each shuffle changes what these see, so
 * a replicate's search and listing are taken before the next shuffle.
 */
#include "partitions/PartitionsSearch.h"

#include <algorithm>
#include <iomanip>
#include <ostream>
#include <sstream>

#include "Assert.h"
#include "Jobs.h"
#include "data/Frequency.h"
#include "partitions/PartitionsTally.h"

namespace {

// The width of the columns of cells: the widest cell of the data.
std::size_t CellWidth(const PartitionsData& iData) {
  // Starting at 3 keeps short cells in even columns: a widest cell of 2 characters gives 3, one of
  // 6 gives 6.
  std::size_t theWidth = 3;
  for (unsigned int r = 0; r < iData.mNumIsolates; ++r) {
    for (unsigned int k = 0; k < iData.mNumLoci; ++k) theWidth = std::max(theWidth, iData.mCell(r, k).size());
  }
  return theWidth;
}

// The isolates of one group, each with its cells in columns of iWidth + 1.
void WriteGroup(std::ostream& ioPartStream, const PartitionsData& iData, const std::vector<int>& iGroup,
                std::size_t iWidth) {
  ioPartStream << "* Partition of size " << iGroup.size() << " and " << iData.mNumIsolates - iGroup.size()
               << " found:\n";
  // std::right stays set on the stream after the return, whereas std::setw holds for one output
  // and is given again for each cell.
  ioPartStream << std::right;
  for (const int theIsolate : iGroup) {
    ioPartStream << "Isolate " << std::setw(3) << theIsolate + 1 << " : ";
    for (unsigned int k = 0; k < iData.mNumLoci; ++k) {
      // The extra column leaves a blank before even the widest cell.
      ioPartStream << std::setw(static_cast<int>(iWidth) + 1) << iData.mCell(static_cast<unsigned int>(theIsolate), k);
    }
    ioPartStream << '\n';
  }
}

// The listing and settings heading a replicate's report, in the file's format.
std::string ListingText(const PartitionsData& iData, const std::ostream& iFormat) {
  std::ostringstream theText;
  // Takes over the file's flags, precision and fill, so that text made now reads as if written
  // straight to the file later.
  theText.copyfmt(iFormat);
  iData.mListing(theText);
  return theText.str();
}

}  // namespace

int WriteFoundSplits(std::ostream& ioPartStream, const PartitionsData& iData, unsigned int iRepNum,
                     const std::vector<std::vector<int>>& iSplits, const std::string& iDataListing) {
  TFrequency<int> theSizeCounts;
  bool isHeaderWritten = false;
  // The pass over all cells is made just when isolates will be listed: for the observed data, with
  // at least one split.
  const std::size_t theWidth = iRepNum == 0 && !iSplits.empty() ? CellWidth(iData) : 0;
  for (const std::vector<int>& theFirst : iSplits) {
    if (iRepNum == 0) {
      WriteGroup(ioPartStream, iData, theFirst, theWidth);
      ioPartStream << '\n';
    } else {
      // The first split writes the heading, so a replicate without splits adds no more than the
      // blank line below the loop.
      if (!isHeaderWritten) {
        ioPartStream << "----\n\n*** Replicate " << iRepNum << '\n';
        ioPartStream << iDataListing;
        ioPartStream << '\n';
        isHeaderWritten = true;
      }
      ioPartStream << "* Partition of size " << theFirst.size() << " and " << iData.mNumIsolates - theFirst.size()
                   << " found.\n";
    }
    // Groups of sizes 2, 2 and 3 give a frequency of 2 for size 2 and of 1 for size 3.
    theSizeCounts.Increment(static_cast<int>(theFirst.size()), 1);
  }

  ioPartStream << '\n';
  if (theSizeCounts.Size() > 0) {
    ioPartStream << "Partition_Size\tFrequency\n";
    for (int i = 0; i < theSizeCounts.Size(); ++i) {
      const auto theIndex = static_cast<unsigned int>(i);
      ioPartStream << theSizeCounts.KeyByIndex(theIndex) << "\t" << theSizeCounts.ValueByIndex(theIndex) << '\n';
    }
    ioPartStream << '\n';
  }
  return static_cast<int>(iSplits.size());
}

int SearchPartitions(std::ostream& ioPartStream, const PartitionsData& iData, unsigned int iNumRandomizations,
                     int* oNumObserved, PartitionsPiece* ioPiece) {
  ioPartStream << "Testing for Partitions, Observed Data:\n";
  ioPartStream << "--------------------------------------\n\n";
  iData.mOpening(ioPartStream);
  ioPartStream << "\n----\n\n";

  // Prepared and run at once, before any shuffle, while the observed data are still the current
  // dataset.
  int theTotal = WriteFoundSplits(ioPartStream, iData, 0, iData.mPrepareSearch()(), "");
  if (oNumObserved != nullptr) *oNumObserved = theTotal;
  // Without randomisations the run ends here, before ioPiece is read or a closing line is due.
  if (iNumRandomizations == 0) return theTotal;

  ioPartStream << "\n----\n\n";
  // The replicates searched: all of them, or the piece's.
  const unsigned int theFirst = ioPiece ? static_cast<unsigned int>(ioPiece->mFirst) : 1;
  const unsigned int theLast = ioPiece ? static_cast<unsigned int>(ioPiece->mLast) : iNumRandomizations;
  // Both ends are included, so 5 to 8 means four replicates; a piece left at its defaults (1 to 0)
  // does not meet this condition.
  YARL_ASSERT(1 <= theFirst && theFirst <= theLast && theLast <= iNumRandomizations);
  if (ioPiece) ioPiece->mHeadSize = static_cast<long long>(ioPartStream.tellp());
  // theTotal goes on growing with the replicates, so the observed number is set aside to be
  // subtracted for the tally.
  const int theNumObserved = theTotal;
  // Each replicate shuffles the one before, so a piece first replays the
  // shuffles before its own. The calling thread shuffles in turn and
  // prepares each replicate's search and the listing its report would
  // print; the searches run on the jobs; reports are written in order.
  struct ReplicateSlot {
    SplitsSearch mSearch;
    std::string mHeader;
    std::vector<std::vector<int>> mSplits;
  };
  // The shuffle comes first, so that the search and the listing in a slot belong to the same
  // dataset.
  const auto thePrepare = [&](std::size_t, ReplicateSlot& oSlot) {
    iData.mShuffle();
    oSlot.mSearch = iData.mPrepareSearch();
    oSlot.mHeader = ListingText(iData, ioPartStream);
  };
  const auto theWork = [](unsigned int, std::size_t, ReplicateSlot& ioSlot) { ioSlot.mSplits = ioSlot.mSearch(); };
  const auto theFinish = [&](std::size_t iItem, ReplicateSlot& iSlot) {
    // Items count from 0: in a piece of 5 to 8, item 0 is replicate 5, and progress runs from 1 of
    // 4 to 4 of 4.
    const auto i = static_cast<unsigned int>(theFirst + iItem);
    if (iData.mOnReplicate) iData.mOnReplicate(i, iNumRandomizations);
    if (iData.mProgress != nullptr) iData.mProgress->Update(i - theFirst + 1, theLast - theFirst + 1);
    theTotal += WriteFoundSplits(ioPartStream, iData, i, iSlot.mSplits, iSlot.mHeader);
  };
  // For a piece starting at 5 this makes four shuffles; the first prepare step then makes the
  // fifth.
  for (unsigned int i = 1; i < theFirst; ++i) iData.mShuffle();
  yarl::RunInOrder<ReplicateSlot>(iData.mNumJobs, theLast - theFirst + 1, thePrepare, theWork, theFinish);
  PartitionsTally theTally{iNumRandomizations, theNumObserved, theTotal - theNumObserved};
  if (ioPiece) {
    // One piece cannot tell whether the others found partitions, so the closing line is left to
    // whoever adds up the tallies.
    ioPiece->mTally = theTally;
  } else {
    WritePartitionsClosing(theTally, ioPartStream);
  }
  return theTotal;
}
