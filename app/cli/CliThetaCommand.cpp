// tessarin theta: population differentiation, the menu's command d.
#include <CLI/CLI.hpp>

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "cli/CloneOptions.h"
#include "cli/CliCommand.h"
#include "cli/CliFigures.h"
#include "cli/CommandRecord.h"
#include "cli/CommandReport.h"
#include "cli/CommandData.h"
#include "cli/PackedDataset.h"
#include "cli/PieceOptions.h"
#include "runs/ThetaRun.h"
#include "cli/UsageError.h"

namespace {

// The populations of --subset, numbered from 0 and sorted, as the dialogue
// would select them. Two populations in all are always analysed as "all",
// as the dialogue does: a valid --subset is then ignored with a note on
// ioErr, an invalid one is refused all the same.
void SelectPopulations(ThetaSettings& ioSettings, const std::string& iSubset, int iNumPops, std::ostream& ioErr) {
  // Numbers are checked one by one as they are added, so the first mistake in the list is the one
  // reported. With 4 populations, 4,2 adds the indices 3 and 1, which Sort turns into 1 and 3; 2,5
  // stops at 5, and 2,2 stops at the second 2.
  if (!iSubset.empty()) {
    for (const int thePop : ParseSizeList(iSubset, "--subset")) {
      if (thePop > iNumPops) {
        throw UsageError("--subset: there is no population " + std::to_string(thePop) + ", the data have " +
                         std::to_string(iNumPops));
      }
      const auto theIndex = static_cast<unsigned int>(thePop - 1);
      if (ioSettings.mSelection.Member(theIndex)) {
        throw UsageError("--subset: population " + std::to_string(thePop) + " is listed twice");
      }
      ioSettings.mSelection.Add(theIndex);
    }
    // Checked after the loop, when the size counts distinct populations; a comparison needs at
    // least two of them.
    if (ioSettings.mSelection.Size() < 2) throw UsageError(std::string("--subset: ") + kThetaTooFewPops);
    ioSettings.mSelection.Sort();
  }
  // With two populations the only valid subset is both, so it is the same analysis as no subset.
  // Listing every one of three or more populations still leaves mIsAll false, and the run is then
  // treated as a selection.
  ioSettings.mIsAll = iSubset.empty() || iNumPops == 2;
  if (ioSettings.mIsAll) {
    if (!iSubset.empty()) ioErr << "Note: with two populations theta is computed between both; --subset is ignored.\n";
    // The selection is emptied first, since a valid --subset has already put 0 and 1 into it and
    // they would otherwise be added twice.
    ioSettings.mSelection = {};
    for (int p = 0; p < iNumPops; ++p) ioSettings.mSelection.Add(static_cast<unsigned int>(p));
  }
}

// The settings of a theta run for its figure's subtitle: the populations
// compared when not all, and the randomisations.
std::string ThetaFigureSettings(const ThetaSettings& iSettings) {
  // The indices are shifted back to the numbers the user typed. A selection of 1 and 3 with 999
  // randomizations gives "populations 2, 4 compared; 999 randomisations"; with all populations
  // only "999 randomisations" is left.
  std::string theText;
  if (!iSettings.mIsAll) {
    theText = "populations";
    for (unsigned int m = 0; m < iSettings.mSelection.Size(); ++m) {
      theText += (m == 0 ? " " : ", ") + std::to_string(iSettings.mSelection[m] + 1);
    }
    theText += " compared; ";
  }
  return theText + std::to_string(iSettings.mNumRandomizations) + " randomisations";
}

}  // namespace

CliCommand AddThetaCommand(CLI::App& ioTool) {
  struct Options {
    DatasetOptions mDataset;
    CloneOptions mClones;
    std::string mSubset;
    long mNumRandomizations = 0;
    bool mDoFigures = false;
    PieceOptions mPiece;
  };
  // The parser fills these values after this function has returned, so they are shared with
  // theRun, which holds its own copy of the pointer.
  auto theOptions = std::make_shared<Options>();
  CLI::App* theCommand = ioTool.add_subcommand("theta", "Population differentiation (file .theta)");
  AddDatasetOptions(*theCommand, theOptions->mDataset);
  AddCloneOptions(*theCommand, theOptions->mClones, theOptions->mDataset, nullptr, LineageUse::kCloneCorrection);
  AddRandomOptions(*theCommand, theOptions->mDataset, {true, "randomizations", true});
  theCommand
      ->add_option("--subset", theOptions->mSubset,
                   "The populations to compare, numbered from 1, e.g. 1,3 (default: all)")
      ->type_name("LIST");
  AddCountOption(*theCommand, "--randomizations", theOptions->mNumRandomizations,
                 "Randomized datasets for the P value (default 0)");
  AddFiguresOption(*theCommand, theOptions->mDoFigures);
  AddPieceOptions(*theCommand, theOptions->mPiece);

  const auto theRun = [theOptions, theCommand](const CliIo& iIo) {
    const DatasetOptions& theDataset = theOptions->mDataset;
    CheckPieceOptions(theOptions->mPiece, theDataset, theOptions->mNumRandomizations, theOptions->mDoFigures, false);
    // Refuses a malformed list before the data are read; whether the populations exist is checked
    // by SelectPopulations once their number is known.
    if (!theOptions->mSubset.empty()) ParseSizeList(theOptions->mSubset, "--subset");
    // SNP data go to the packed store, other data to the text table.
    CommandData theLoaded = LoadCommandData(theDataset, iIo.mErr);
    const std::optional<PackedDataset>& thePacked = theLoaded.mPacked;
    std::unique_ptr<TessarinModel>& theModel = theLoaded.mModel;
    // The partition is borrowed from whichever store was loaded, and theLoaded stays in scope to
    // the end of the run.
    const Partition& thePops = thePacked ? thePacked->mPops : theModel->mPops;
    // Has to precede SelectPopulations, which would accept a single population as "all" when no
    // --subset is given.
    if (thePops.GetNumParts() < 2) throw UsageError(kThetaTooFewPops);
    ThetaSettings theSettings;
    SelectPopulations(theSettings, theOptions->mSubset, thePops.GetNumParts(), iIo.mErr);
    theSettings.mNumRandomizations = static_cast<unsigned int>(theOptions->mNumRandomizations);
    // Without randomizations theta is computed from the data alone, so the context is asked for
    // random numbers only when there are some to draw.
    RunContext theContext = MakeCommandRunContext(theDataset, theSettings.mNumRandomizations > 0, iIo.mErr);
    const RunRecord theRecord = MakeRunRecord(*theCommand, theDataset, theContext);
    std::optional<PackedRunSettings> thePackedSettings;
    if (thePacked) {
      thePackedSettings = PackedSettingsOf(*thePacked, theDataset);
      thePackedSettings->mRecord = theRecord;
    } else {
      theModel->mRunRecord = theRecord;
    }
    // Built after SelectPopulations, because the text names the populations finally compared: an
    // ignored --subset leaves no trace in it.
    const std::string theSubtitle =
        thePacked ? RunFigureSubtitle(*thePackedSettings, thePacked->mGenotypes.NumSites(), theContext,
                                      ThetaFigureSettings(theSettings))
                  : RunFigureSubtitle(*theModel, theContext, ThetaFigureSettings(theSettings));
    RequestPiece(*theCommand, theOptions->mPiece, theDataset, theSettings.mNumRandomizations, theOptions->mDoFigures,
                 theSubtitle, theContext);
    ThetaRunResult theResult;
    if (thePacked) {
      // The observer belongs to theProgress, which therefore has to stay in scope until RunTheta
      // returns. On the text table below, the progress is tied to the model instead and no
      // observer is passed.
      PackedProgress theProgress(iIo, theDataset.mQuiet, "randomizations");
      theResult = RunTheta(thePacked->mGenotypes, *thePackedSettings, theProgress.Observer(),
                           theContext, theSettings);
    } else {
      CommandProgress theProgress(iIo, theDataset, *theModel, "randomizations");
      theResult = RunTheta(*theModel, theContext, theSettings);
    }
    if (theOptions->mDoFigures) WriteResultFigures(theSubtitle, theContext, theResult, iIo.mErr);
    WriteReportHeader(iIo.mOut);
    WriteRunReport(iIo.mOut, theResult);
    return 0;
  };
  return {theCommand, theRun};
}
