// Partition test (haploid data): every split of the isolates into two
// groups, the smaller holding 2 to n/2 isolates, is tested for sharing at
// most one allele at every locus; the observed data are searched, then
// optionally randomised datasets.
#include <algorithm>
#include <iomanip>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "Assert.h"
#include "partitions/ComboMill.h"
#include "partitions/FastPartitions.h"
#include "partitions/PartitionsTally.h"
#include "data/Frequency.h"
#include "Jobs.h"
#include "data/ResultFileHead.h"
#include "data/TessarinModel.h"

bool TessarinModel::CountSplits(unsigned int iNumIsolates, std::uint64_t& oNumSplits) {
  // From 63 isolates on, the count is above 2^61 > 10^18.
  if (iNumIsolates > 62) return false;
  // Row iNumIsolates of Pascal's triangle; every entry fits: C(62, 31) < 2^63.
  std::vector<std::uint64_t> theBinomials(iNumIsolates + 1, 0);
  theBinomials[0] = 1;
  for (unsigned int theRow = 1; theRow <= iNumIsolates; ++theRow) {
    for (unsigned int k = theRow; k > 0; --k) theBinomials[k] += theBinomials[k - 1];
  }
  oNumSplits = 0;
  for (unsigned int k = 2; k <= iNumIsolates / 2; ++k) oNumSplits += theBinomials[k];
  return oNumSplits <= kMaxCountedSplits;
}

int TessarinModel::FindPartsLoop(std::ostream& ioPartStream, unsigned int iNumRandomizations, int* oNumObserved,
                                 PartitionsPiece* ioPiece) {
  YARL_ASSERT(GetPloidy() == kPloidy_Haploid);
  ioPartStream << "Testing for Partitions, Observed Data:" << std::endl;
  ioPartStream << "--------------------------------------" << std::endl << std::endl;
  PrintSettings(ioPartStream);
  WriteRunRecord(ioPartStream, mRunRecord);
  PrintDataSet(ioPartStream);
  ioPartStream << std::endl << "----" << std::endl << std::endl;

  int theTotal = FindParts(ioPartStream, 0);
  if (oNumObserved != nullptr) *oNumObserved = theTotal;
  if (iNumRandomizations == 0) return theTotal;

  ioPartStream << std::endl << "----" << std::endl << std::endl;
  BackupWorkingData();
  // The replicates searched: all of them, or the piece's.
  const unsigned int theFirst = ioPiece ? static_cast<unsigned int>(ioPiece->mFirst) : 1;
  const unsigned int theLast = ioPiece ? static_cast<unsigned int>(ioPiece->mLast) : iNumRandomizations;
  YARL_ASSERT(1 <= theFirst && theFirst <= theLast && theLast <= iNumRandomizations);
  if (ioPiece) ioPiece->mHeadSize = static_cast<long long>(ioPartStream.tellp());
  const int theNumObserved = theTotal;
  // Each replicate shuffles the one before, so a piece first replays the shuffles before its own. The calling thread shuffles in
  // turn and prepares each replicate's search (and the listing its report
  // would print); the fast searches run on the jobs; reports are written in
  // replicate order.
  struct ReplicateSlot {
    std::function<std::vector<std::vector<int>>()> mSearch;
    std::string mHeader;
    std::vector<std::vector<int>> mSplits;
  };
  const auto thePrepare = [&](std::size_t, ReplicateSlot& oSlot) {
    ShuffleDataset();
    if (mUseReference) return;
    oSlot.mSearch = PrepareValidSplits(*this);
    std::ostringstream theHeader;
    theHeader.copyfmt(ioPartStream);
    PrintDataSet(theHeader);
    PrintSettings(theHeader);
    oSlot.mHeader = theHeader.str();
  };
  const auto theWork = [](unsigned int, std::size_t, ReplicateSlot& ioSlot) {
    if (ioSlot.mSearch) ioSlot.mSplits = ioSlot.mSearch();
  };
  const auto theFinish = [&](std::size_t iItem, ReplicateSlot& iSlot) {
    const auto i = static_cast<unsigned int>(theFirst + iItem);
    if (i % 2 == 0) Console() << "Doing randomization " << i << " of " << iNumRandomizations << " ..." << std::endl;
    NoteProgress(i - theFirst + 1, theLast - theFirst + 1);
    theTotal += mUseReference ? FindParts(ioPartStream, i) : ReportParts(ioPartStream, i, iSlot.mSplits, iSlot.mHeader);
  };
  try {
    for (unsigned int i = 1; i < theFirst; ++i) ShuffleDataset();
    yarl::RunInOrder<ReplicateSlot>(mUseReference ? 1 : mNumJobs, theLast - theFirst + 1, thePrepare, theWork,
                                    theFinish);
  } catch (...) {
    RestoreWorkingData();
    throw;
  }
  RestoreWorkingData();
  PartitionsTally theTally{iNumRandomizations, theNumObserved, theTotal - theNumObserved};
  if (ioPiece) {
    ioPiece->mTally = theTally;
  } else {
    WritePartitionsClosing(theTally, ioPartStream);
  }
  return theTotal;
}

int TessarinModel::FindParts(std::ostream& ioPartStream, unsigned int iRepNum) {
  if (!mUseReference) {
    std::string theHeader;
    if (iRepNum != 0) {
      std::ostringstream theText;
      theText.copyfmt(ioPartStream);
      PrintDataSet(theText);
      PrintSettings(theText);
      theHeader = theText.str();
    }
    return ReportParts(ioPartStream, iRepNum, FindValidSplits(*this), theHeader);
  }
  // The full walk: every subset, the two groups refilled without reallocating.
  std::vector<std::vector<int>> theSplits;
  const unsigned int theNumIsolates = GetNumRows();
  std::vector<int> theFirst;
  std::vector<int> theSecond;
  std::vector<int>::iterator theStop;
  ComboMill<> theMill(theNumIsolates);
  for (theMill.First(); !theMill.IsLast(); theMill.Next()) {
    const unsigned int theSize = theMill.Size();
    if (theSize < 2 || theSize > theNumIsolates / 2) continue;

    theFirst.resize(theNumIsolates);
    theMill.GetCurrent(theFirst.begin(), theStop);
    theFirst.erase(theStop, theFirst.end());
    theSecond.resize(theNumIsolates);
    theMill.GetComplement(theSecond.begin(), theStop);
    theSecond.erase(theStop, theSecond.end());
    if (TestPart(theFirst, theSecond)) theSplits.push_back(theFirst);
  }
  std::string theHeader;
  if (iRepNum != 0 && !theSplits.empty()) {
    std::ostringstream theText;
    theText.copyfmt(ioPartStream);
    PrintDataSet(theText);
    PrintSettings(theText);
    theHeader = theText.str();
  }
  return ReportParts(ioPartStream, iRepNum, theSplits, theHeader);
}

int TessarinModel::ReportParts(std::ostream& ioPartStream, unsigned int iRepNum,
                               const std::vector<std::vector<int>>& iSplits, const std::string& iDataListing) const {
  const unsigned int theNumIsolates = GetNumRows();
  TFrequency<int> theSizeCounts;
  bool isHeaderWritten = false;
  for (const std::vector<int>& theFirst : iSplits) {
    const std::size_t theSecondSize = theNumIsolates - theFirst.size();
    if (iRepNum == 0) {
      OutputPart(ioPartStream, theFirst);
      ioPartStream << std::endl;
    } else {
      if (!isHeaderWritten) {
        ioPartStream << "----" << std::endl << std::endl << "*** Replicate " << iRepNum << std::endl;
        ioPartStream << iDataListing;
        ioPartStream << std::endl;
        isHeaderWritten = true;
      }
      ioPartStream << "* Partition of size " << theFirst.size() << " and " << theSecondSize << " found."
                   << std::endl;
    }
    theSizeCounts.Increment(static_cast<int>(theFirst.size()), 1);
  }

  ioPartStream << std::endl;
  if (theSizeCounts.Size() > 0) {
    ioPartStream << "Partition_Size\tFrequency" << std::endl;
    for (int i = 0; i < theSizeCounts.Size(); ++i) {
      const auto theIndex = static_cast<unsigned int>(i);
      ioPartStream << theSizeCounts.KeyByIndex(theIndex) << "\t" << theSizeCounts.ValueByIndex(theIndex) << std::endl;
    }
    ioPartStream << std::endl;
  }
  return static_cast<int>(iSplits.size());
}

bool TessarinModel::TestPart(const std::vector<int>& iPart1, const std::vector<int>& /*iPart2*/) const {
  // Every isolate outside iPart1 belongs to the second group.
  const HaploTable& theData = *mHaploData;
  Frequency theFirstCounts;
  Frequency theSecondCounts;
  for (unsigned int theLocus = 0; theLocus < GetNumCols(); ++theLocus) {
    theFirstCounts.Clear();
    theSecondCounts.Clear();
    for (std::size_t theRow = 0; theRow < theData.size(); ++theRow) {
      const std::string& theAllele = theData[theRow][theLocus];
      if (IsMissing(theAllele)) continue;
      if (is_member(iPart1.begin(), iPart1.end(), static_cast<int>(theRow))) {
        theFirstCounts.Increment(theAllele, 1);
      } else {
        theSecondCounts.Increment(theAllele, 1);
      }
    }
    int theNumShared = 0;
    for (int u = 0; u < theFirstCounts.Size(); ++u) {
      if (theSecondCounts.Value(theFirstCounts.KeyByIndex(static_cast<unsigned int>(u))) != 0) ++theNumShared;
      if (theNumShared > 1) return false;
    }
  }
  return true;
}

void TessarinModel::OutputPart(std::ostream& ioPartStream, const std::vector<int>& iPart) const {
  const unsigned int theNumIsolates = GetNumRows();
  ioPartStream << "* Partition of size " << iPart.size() << " and " << theNumIsolates - iPart.size()
               << " found:" << std::endl;

  std::size_t theWidth = 3;
  for (const HaploRow& theRow : *mHaploData) {
    for (const std::string& theAllele : theRow) theWidth = std::max(theWidth, theAllele.size());
  }
  ioPartStream << std::right;
  for (const int theIsolate : iPart) {
    ioPartStream << "Isolate " << std::setw(3) << theIsolate + 1 << " : ";
    for (const std::string& theAllele : (*mHaploData)[static_cast<std::size_t>(theIsolate)]) {
      ioPartStream << std::setw(static_cast<int>(theWidth) + 1) << theAllele;
    }
    ioPartStream << std::endl;
  }
}
