// Partition test (haploid data): every split of the isolates into two
// groups, the smaller holding 2 to n/2 isolates, is tested for sharing at
// most one allele at every locus; the observed data are searched, then
// optionally randomised datasets.
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "Assert.h"
#include "partitions/ComboMill.h"
#include "partitions/FastPartitions.h"
#include "partitions/PartitionsSearch.h"
#include "partitions/PartitionsTally.h"
#include "data/Frequency.h"
#include "data/ResultFileHead.h"
#include "data/TessarinModel.h"

// Counts the subsets of 2 to n/2 isolates. False means too many: above 62 isolates oNumSplits is
// left as it was, otherwise it holds the count that passed the limit.
bool TessarinModel::CountSplits(unsigned int iNumIsolates, std::uint64_t& oNumSplits) {
  // From 63 isolates on, the count is above 2^61 > 10^18.
  if (iNumIsolates > 62) return false;
  // Row iNumIsolates of Pascal's triangle; every entry fits: C(62, 31) < 2^63.
  std::vector<std::uint64_t> theBinomials(iNumIsolates + 1, 0);
  theBinomials[0] = 1;
  for (unsigned int theRow = 1; theRow <= iNumIsolates; ++theRow) {
    // k runs downwards so that theBinomials[k - 1] still belongs to the row before: 1 3 3 1
    // becomes 1 4 6 4 1. Running upwards would add entries already updated.
    for (unsigned int k = theRow; k > 0; --k) theBinomials[k] += theBinomials[k - 1];
  }
  oNumSplits = 0;
  // For 6 isolates this is 15 + 20 = 35, where each split into halves counts twice, once from
  // either side. Below 4 isolates the sum is 0.
  for (unsigned int k = 2; k <= iNumIsolates / 2; ++k) oNumSplits += theBinomials[k];
  return oNumSplits <= kMaxCountedSplits;
}

// The callbacks capture this, so the model must outlive the returned PartitionsData and any
// WalkSplits search made from it.
PartitionsData TessarinModel::PartitionsDataOf() {
  PartitionsData theData;
  theData.mNumIsolates = GetNumRows();
  theData.mNumLoci = GetNumCols();
  theData.mCell = [this](unsigned int i, unsigned int j) { return std::string(GetDataString(i, j)); };
  theData.mOpening = [this](std::ostream& ioStream) {
    PrintSettings(ioStream);
    WriteRunRecord(ioStream, mRunRecord);
    PrintDataSet(ioStream);
  };
  theData.mShuffle = [this] { ShuffleDataset(); };
  // The plain walk reads the table as it is when run: with one job, before the next shuffle.
  theData.mPrepareSearch = [this]() -> SplitsSearch {
    if (mUseReference) return [this] { return WalkSplits(); };
    // This search holds its own coded copy of the data, so later shuffles do not touch it and
    // several can run at once.
    return PrepareValidSplits(*this);
  };
  theData.mListing = [this](std::ostream& ioStream) {
    PrintDataSet(ioStream);
    PrintSettings(ioStream);
  };
  theData.mOnReplicate = [this](unsigned int i, unsigned int iNumRandomizations) {
    if (i % 2 == 0) Console() << "Doing randomization " << i << " of " << iNumRandomizations << " ..." << std::endl;
  };
  theData.mProgress = mProgress;
  theData.mNumJobs = mUseReference ? 1 : mNumJobs;
  return theData;
}

int TessarinModel::FindPartsLoop(std::ostream& ioPartStream, unsigned int iNumRandomizations, int* oNumObserved,
                                 PartitionsPiece* ioPiece) {
  YARL_ASSERT(GetPloidy() == kPloidy_Haploid);
  // Shuffling changes the working data, so they are saved first and put back on both ways out.
  // Without randomisations nothing is shuffled and both steps are skipped.
  if (iNumRandomizations > 0) BackupWorkingData();
  try {
    const int theTotal = SearchPartitions(ioPartStream, PartitionsDataOf(), iNumRandomizations, oNumObserved, ioPiece);
    if (iNumRandomizations > 0) RestoreWorkingData();
    return theTotal;
  } catch (...) {
    // Restores before passing the error on, so that the caller does not meet a shuffled dataset.
    if (iNumRandomizations > 0) RestoreWorkingData();
    throw;
  }
}

int TessarinModel::FindParts(std::ostream& ioPartStream, unsigned int iRepNum) {
  const PartitionsData theData = PartitionsDataOf();
  std::string theHeader;
  // The observed data (iRepNum 0) are listed by their cells, and WriteFoundSplits then makes no
  // use of the header.
  if (iRepNum != 0) {
    std::ostringstream theText;
    theText.copyfmt(ioPartStream);
    theData.mListing(theText);
    theHeader = theText.str();
  }
  return WriteFoundSplits(ioPartStream, theData, iRepNum, theData.mPrepareSearch()(), theHeader);
}

std::vector<std::vector<int>> TessarinModel::WalkSplits() const {
  // Every subset, the two groups refilled without reallocating.
  std::vector<std::vector<int>> theSplits;
  const unsigned int theNumIsolates = GetNumRows();
  std::vector<int> theFirst;
  std::vector<int> theSecond;
  std::vector<int>::iterator theStop;
  ComboMill<> theMill(theNumIsolates);
  // The loop ends on reaching the full set without testing it; no split is lost, as that set is
  // larger than n/2.
  for (theMill.First(); !theMill.IsLast(); theMill.Next()) {
    const unsigned int theSize = theMill.Size();
    // With 5 isolates just size 2 passes, 10 of the 32 subsets. With an even number both halves of
    // a split pass, each as a first group.
    if (theSize < 2 || theSize > theNumIsolates / 2) continue;

    // Get needs room for every element it may write, so the vector is brought to full length and
    // then cut at theStop. Its capacity stays for the next subset.
    theFirst.resize(theNumIsolates);
    theMill.GetCurrent(theFirst.begin(), theStop);
    theFirst.erase(theStop, theFirst.end());
    theSecond.resize(theNumIsolates);
    theMill.GetComplement(theSecond.begin(), theStop);
    theSecond.erase(theStop, theSecond.end());
    if (TestPart(theFirst, theSecond)) theSplits.push_back(theFirst);
  }
  return theSplits;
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
      // A missing allele counts for neither group, so it can never make an allele shared.
      if (IsMissing(theAllele)) continue;
      if (is_member(iPart1.begin(), iPart1.end(), static_cast<int>(theRow))) {
        theFirstCounts.Increment(theAllele, 1);
      } else {
        theSecondCounts.Increment(theAllele, 1);
      }
    }
    int theNumShared = 0;
    for (int u = 0; u < theFirstCounts.Size(); ++u) {
      // An allele is shared when both groups hold it. Groups with A, A, B and A, C share just A
      // and pass this locus; a B in the second group would make two shared and end the test.
      if (theSecondCounts.Value(theFirstCounts.KeyByIndex(static_cast<unsigned int>(u))) != 0) ++theNumShared;
      if (theNumShared > 1) return false;
    }
  }
  return true;
}
