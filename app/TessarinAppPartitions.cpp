// The command "Test for partitions (haploids only)".
#include <cstdint>
#include <fstream>
#include <ostream>
#include <string>

#include "AskRandomizations.h"
#include "FastPartitions.h"
#include "FilePaths.h"
#include "OutputFiles.h"
#include "TessarinApp.h"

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
bool IsFastSearchQuick(const TessarinModel& iModel, std::uint64_t iNumDatasets) {
  if (iModel.GetUseReferenceComputation()) return false;
  const std::uint64_t theBudget = kStepsWithoutAsking / iNumDatasets;
  return CountSplitSearchSteps(iModel, theBudget) <= theBudget;
}

// Writes a count of splits, or says that it is astronomically large.
void WriteSplitCount(std::ostream& ioOut, bool iIsCounted, std::uint64_t iNumSplits) {
  if (iIsCounted) {
    ioOut << iNumSplits;
  } else {
    ioOut << "more than 10^18";
  }
}

// Tells how many splits the search will test, per dataset and in all, and
// when that is very many asks whether to go on. True when the search goes on.
bool ConfirmSearchSize(TessarinApp& ioApp, const TessarinModel& iModel, unsigned int iNumRandomizations) {
  const unsigned int theNumIsolates = iModel.GetNumRows();
  std::uint64_t thePerDataset = 0;
  const bool isPerDatasetCounted = TessarinModel::CountSplits(theNumIsolates, thePerDataset);
  const std::uint64_t theNumDatasets = std::uint64_t{iNumRandomizations} + 1;
  const bool isTotalCounted = isPerDatasetCounted && thePerDataset <= TessarinModel::kMaxCountedSplits / theNumDatasets;
  const std::uint64_t theTotal = isTotalCounted ? thePerDataset * theNumDatasets : 0;

  std::ostream& theOut = ioApp.Out();
  theOut << "The search tests ";
  WriteSplitCount(theOut, isPerDatasetCounted, thePerDataset);
  theOut << " splits of the isolates";
  if (theNumDatasets > 1) {
    theOut << " in each of " << theNumDatasets << " datasets, ";
    WriteSplitCount(theOut, isTotalCounted, theTotal);
    theOut << " in all";
  }
  theOut << "." << std::endl;

  if (isTotalCounted && theTotal <= kSplitsWithoutAsking) return true;
  if (IsFastSearchQuick(iModel, theNumDatasets)) return true;
  return ioApp.AskYesNoQuestion("Search anyway");
}

}  // namespace

void TessarinApp::FindParts() {
  if (mModel->GetNumRows() < 4) {
    ReportError("There must be at least 4 isolates to test for partitions");
    return;
  }
  Out() << std::endl;
  const unsigned int theNumRandomizations = AskNumRandomizations(*this, "Find partitions for random datasets");
  if (!ConfirmSearchSize(*this, *mModel, theNumRandomizations)) return;

  const std::string theFileName = yarl::FormOutputName(GetDataFilePath(), kPartFileSuffix, true);
  std::ofstream thePartFile;
  OpenOutputFile(thePartFile, theFileName, GetDataFilePath());
  const int theTotal = mModel->FindPartsLoop(thePartFile, theNumRandomizations);
  CloseOutputFile(thePartFile, theFileName);

  Out() << "Finished. ";
  if (theTotal == 0) {
    Out() << "No partitions found. " << std::endl;
  } else {
    Out() << theTotal << " partitions found in dataset";
    if (theNumRandomizations != 0) Out() << " and randomizations";
    Out() << "." << std::endl;
  }
  Out() << "Results saved in " << theFileName << "." << std::endl;
}
