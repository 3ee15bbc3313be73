#include "runs/PartitionsRun.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>

#include "partitions/FastPartitions.h"
#include "partitions/PartitionsTally.h"
#include "snp/PackedPartitions.h"
#include "FilePaths.h"
#include "runs/OutputFiles.h"
#include "runs/PieceFiles.h"
#include "session/TessarinApp.h"

namespace {

// Above this many splits in all, the user is asked before the search starts,
// unless the fast search needs at most kStepsWithoutAsking placements of an
// isolate over all the datasets (well under a second).
constexpr std::uint64_t kSplitsWithoutAsking = std::uint64_t{1} << 24;
constexpr std::uint64_t kStepsWithoutAsking = std::uint64_t{1} << 22;

// The fast search prunes whole families of splits at once, so the number of
// splits says little about its cost: it is measured on the observed data,
// stopping at the budget of one dataset, and taken as the cost of every
// randomised dataset too.
bool IsFastSearchQuick(const std::function<std::uint64_t(std::uint64_t)>& iCountSteps, std::uint64_t iNumDatasets) {
  if (!iCountSteps) return false;
  const std::uint64_t theBudget = kStepsWithoutAsking / iNumDatasets;
  return iCountSteps(theBudget) <= theBudget;
}

// The run of a partitions file, whichever store holds the data: mSeed
// starts its generator, mSearch writes the file (see SearchPartitions).
struct PartitionsSource {
  std::function<void(long)> mSeed;
  std::function<int(std::ostream&, unsigned int, int*, PartitionsPiece*)> mSearch;
};

PartitionsRunResult RunPartitionsOn(const PartitionsSource& iSource, const RunContext& iContext,
                                    const PartitionsSettings& iSettings) {
  if (iContext.mPiece) {
    // A piece: the same file's text, gathered into one piece file.
    PieceFiles theFiles(iContext, *iContext.mPiece);
    std::ofstream& thePartFile = theFiles.Open("partitions", kPartFileSuffix, true);
    if (iContext.mSeed) iSource.mSeed(*iContext.mSeed);
    PartitionsPiece thePiece;
    thePiece.mFirst = iContext.mPiece->mFirst;
    thePiece.mLast = iContext.mPiece->mLast;
    PartitionsRunResult theResult;
    theResult.mTotal = iSource.mSearch(thePartFile, iSettings.mNumRandomizations, &theResult.mNumObserved, &thePiece);
    std::ostringstream theTally;
    thePiece.mTally.Write(theTally);
    theResult.mFiles.emplace_back("piece", theFiles.Commit({thePiece.mHeadSize}, theTally.str()));
    return theResult;
  }
  const std::string theFileName = yarl::FormOutputName(iContext.mOutputBase, kPartFileSuffix, true);
  ResultFiles theFiles(iContext.mDataPath, iContext.mIsStaged);
  std::ofstream& thePartFile = theFiles.Open(theFileName);
  if (iContext.mSeed) iSource.mSeed(*iContext.mSeed);
  PartitionsRunResult theResult;
  theResult.mTotal = iSource.mSearch(thePartFile, iSettings.mNumRandomizations, &theResult.mNumObserved, nullptr);
  theFiles.Commit();
  theResult.mFiles.emplace_back("partitions", theFileName);
  return theResult;
}

// Writes a count of splits, or says that it is astronomically large.
void WriteSplitCount(std::ostream& ioOut, bool iIsCounted, std::uint64_t iNumSplits) {
  if (iIsCounted) {
    ioOut << iNumSplits;
  } else {
    ioOut << "more than 10^18";
  }
}

}  // namespace

const char* PartitionsRefusal(const TessarinModel& iModel) {
  return PartitionsRefusal(iModel.GetPloidy() == kPloidy_Haploid ? 1 : 2, iModel.GetNumRows());
}

const char* PartitionsRefusal(int iPloidy, unsigned int iNumIsolates) {
  if (iPloidy != 1) return "The partition test is for haploid data only";
  if (iNumIsolates < 4) return "There must be at least 4 isolates to test for partitions";
  return nullptr;
}

bool WriteSearchSize(std::ostream& ioOut, const TessarinModel& iModel, unsigned int iNumRandomizations) {
  std::function<std::uint64_t(std::uint64_t)> theCountSteps;
  if (!iModel.GetUseReferenceComputation()) {
    theCountSteps = [&iModel](std::uint64_t iLimit) { return CountSplitSearchSteps(iModel, iLimit); };
  }
  return WriteSearchSize(ioOut, iModel.GetNumRows(), iNumRandomizations, theCountSteps);
}

bool WriteSearchSize(std::ostream& ioOut, unsigned int iNumIsolates, unsigned int iNumRandomizations,
                     const std::function<std::uint64_t(std::uint64_t)>& iCountSteps) {
  const unsigned int theNumIsolates = iNumIsolates;
  std::uint64_t thePerDataset = 0;
  const bool isPerDatasetCounted = TessarinModel::CountSplits(theNumIsolates, thePerDataset);
  const std::uint64_t theNumDatasets = std::uint64_t{iNumRandomizations} + 1;
  const bool isTotalCounted = isPerDatasetCounted && thePerDataset <= TessarinModel::kMaxCountedSplits / theNumDatasets;
  const std::uint64_t theTotal = isTotalCounted ? thePerDataset * theNumDatasets : 0;

  ioOut << "The search tests ";
  WriteSplitCount(ioOut, isPerDatasetCounted, thePerDataset);
  ioOut << " splits of the isolates";
  if (theNumDatasets > 1) {
    ioOut << " in each of " << theNumDatasets << " datasets, ";
    WriteSplitCount(ioOut, isTotalCounted, theTotal);
    ioOut << " in all";
  }
  ioOut << "." << std::endl;

  if (isTotalCounted && theTotal <= kSplitsWithoutAsking) return false;
  return !IsFastSearchQuick(iCountSteps, theNumDatasets);
}

PartitionsRunResult RunPartitions(TessarinModel& ioModel, const RunContext& iContext,
                                  const PartitionsSettings& iSettings) {
  const PartitionsSource theSource{
      [&](long iSeed) { ioModel.SetSeed(iSeed); },
      [&](std::ostream& ioFile, unsigned int iNumRandomizations, int* oNumObserved, PartitionsPiece* ioPiece) {
        return ioModel.FindPartsLoop(ioFile, iNumRandomizations, oNumObserved, ioPiece);
      },
  };
  return RunPartitionsOn(theSource, iContext, iSettings);
}

PartitionsRunResult RunPartitions(const PackedGenotypes& iData, const PackedRunSettings& iDataSettings,
                                  yarl::ProgressObserver* iProgress, const RunContext& iContext,
                                  const PartitionsSettings& iSettings) {
  yarl::RandomService theRng;
  const PartitionsSource theSource{
      [&](long iSeed) { theRng.SetSeed(iSeed); },
      [&](std::ostream& ioFile, unsigned int iNumRandomizations, int* oNumObserved, PartitionsPiece* ioPiece) {
        return FindPackedPartitions(ioFile, iData, iDataSettings, iNumRandomizations, theRng, iProgress,
                                    oNumObserved, ioPiece);
      },
  };
  return RunPartitionsOn(theSource, iContext, iSettings);
}
