// tessarin amova: analysis of molecular variance on the diss distance, one
// level from the populations, two from a GenAlEx file's regions or from
// --strata; the table aligned on standard output and tab-separated in the
// .amova file.
#include <CLI/CLI.hpp>

#include <fstream>
#include <memory>
#include <optional>
#include <ostream>

#include "cli/CliCommand.h"
#include "cli/CloneOptions.h"
#include "cli/CommandRecord.h"
#include "cli/CommandReport.h"
#include "cli/CommandData.h"
#include "cli/PackedDataset.h"
#include "cli/PieceOptions.h"
#include "cli/UsageError.h"
#include "distance/AmovaReport.h"
#include "distance/AmovaStrata.h"
#include "Error.h"
#include "runs/AmovaRun.h"

// Registers the subcommand and returns the function that runs it: check the options, load the
// data, settle how the isolates nest, run on the packed store or the model, and report.
CliCommand AddAmovaCommand(CLI::App& ioTool) {
  struct Options {
    DatasetOptions mDataset;
    CloneOptions mClones;
    std::string mStrataPath;
    long mNumRandomizations = 0;
    bool mDoPairwise = false;
    PieceOptions mPiece;
  };
  // The parser writes into these fields after this function has returned, and the run reads them
  // later still. The lambda's copy of the shared pointer keeps them alive until then.
  auto theOptions = std::make_shared<Options>();
  CLI::App* theCommand = ioTool.add_subcommand(
      "amova", "Analysis of molecular variance among regions, populations and isolates (file .amova)");
  AddDatasetOptions(*theCommand, theOptions->mDataset);
  AddCloneOptions(*theCommand, theOptions->mClones, theOptions->mDataset, nullptr, LineageUse::kCloneCorrection);
  AddRandomOptions(*theCommand, theOptions->mDataset, {true, "permutations", false});
  theCommand
      ->add_option("--strata", theOptions->mStrataPath,
                   "How the isolates nest: a header such as 'isolate region population', then each isolate's name "
                   "and levels (default: the populations, within a GenAlEx file's regions)")
      ->type_name("FILE");
  AddCountOption(*theCommand, "--randomizations", theOptions->mNumRandomizations,
                 "Permutations per Phi statistic for the P values (default 0)");
  theCommand->add_flag("--pairwise", theOptions->mDoPairwise,
                       "Also Phi_ST between every two populations, tested with as many permutations (file "
                       ".pairwise.amova)");
  AddPieceOptions(*theCommand, theOptions->mPiece);

  const auto theRun = [theOptions, theCommand](const CliIo& iIo) {
    const DatasetOptions& theDataset = theOptions->mDataset;
    // Options that contradict each other are refused before the data are loaded, so the user does
    // not wait for a large file first.
    CheckPieceOptions(theOptions->mPiece, theDataset, theOptions->mNumRandomizations, false, false);
    if (theOptions->mDoPairwise && !theOptions->mPiece.mReplicates.empty()) {
      throw UsageError("--pairwise: the pairwise Phi_ST are computed whole; leave out --replicates");
    }
    // SNP data go to the packed store; other data, or options only the text table has, to the model.
    CommandData theLoaded = LoadCommandData(theDataset, iIo.mErr);
    // These references point into theLoaded, which must outlive them. A filled mPacked selects the
    // packed store throughout the run; otherwise the model is used, and it may be dereferenced
    // only in that case.
    const std::optional<PackedDataset>& thePacked = theLoaded.mPacked;
    std::unique_ptr<TessarinModel>& theModel = theLoaded.mModel;
    const DatasetNames& theNames = theLoaded.Names();
    const Partition& thePops = thePacked ? thePacked->mPops : theModel->mPops;
    AmovaRunSettings theSettings;
    theSettings.mNumRandomizations = theOptions->mNumRandomizations;
    theSettings.mDoPairwise = theOptions->mDoPairwise;
    if (theOptions->mStrataPath.empty()) {
      // A GenAlEx file's regions nest its populations.
      theSettings.mDesign = DesignFromRegions(thePops, theNames.mRegions);
      // An empty region map means the design has a single level, the populations; otherwise the
      // populations nest in regions and the note names both levels.
      theSettings.mDesignNote = theSettings.mDesign.mRegionOfPop.empty() ? "population" : "region > population";
    } else {
      std::ifstream theStrata(theOptions->mStrataPath);
      if (!theStrata) {
        const std::string theMsg = "the strata file " + theOptions->mStrataPath + " cannot be opened";
        throw yarl::FileOpenError(theMsg.c_str(), theOptions->mStrataPath.c_str());
      }
      // The levels come from the strata file here, so the note and the population names are filled
      // in by this call. The names of the data file are used only without --strata, as the next
      // test ensures.
      theSettings.mDesign =
          DesignFromStrata(theStrata, theNames.mIsolates, &theSettings.mDesignNote, &theSettings.mPopNames);
    }
    if (theOptions->mStrataPath.empty()) theSettings.mPopNames = theNames.mPopulations;
    // The flag is true only when permutations were asked for; with --randomizations 0 it is false.
    RunContext theContext = MakeCommandRunContext(theDataset, theSettings.mNumRandomizations > 0, iIo.mErr);
    const RunRecord theRecord = MakeRunRecord(*theCommand, theDataset, theContext);
    // The model carries the record itself, while a packed run receives it through its settings
    // below; either way it must be in place before RunAmova.
    if (theModel) theModel->mRunRecord = theRecord;
    RequestPiece(*theCommand, theOptions->mPiece, theDataset, theSettings.mNumRandomizations, false, "", theContext);
    AmovaRunResult theResult;
    if (thePacked) {
      // The observer points into theProgress, so that object has to live until RunAmova returns.
      // It is null when --quiet was given or standard error is no terminal.
      PackedProgress theProgress(iIo, theDataset.mQuiet, "permutations");
      PackedRunSettings thePackedSettings = PackedSettingsOf(*thePacked, theDataset);
      thePackedSettings.mRecord = theRecord;
      theResult = RunAmova(thePacked->mGenotypes, thePackedSettings,
                           theProgress.Observer(), theContext, theSettings);
    } else {
      // Local to this branch, so the progress line is gone before the tables are written to
      // standard output.
      CommandProgress theProgress(iIo, theDataset, *theModel, "permutations");
      theResult = RunAmova(*theModel, theContext, theSettings);
    }
    // A run of one piece reports just the name of its file and returns before the tables.
    if (theResult.mIsPiece) {
      WriteReportHeader(iIo.mOut);
      WriteRunReport(iIo.mOut, RunResult{{}, {{"piece", theResult.mFileName}}});
      return 0;
    }
    WriteAligned(iIo.mOut, AmovaCells(theResult.mAmova));
    iIo.mOut << '\n';
    WriteAligned(iIo.mOut, AmovaPhiCells(theResult.mAmova));
    // The pairwise results stay in their own file; standard output names it only when the run gave
    // a name.
    if (!theResult.mPairwiseFileName.empty()) iIo.mOut << "\npairwise Phi_ST\t" << theResult.mPairwiseFileName << '\n';
    return 0;
  };
  return {theCommand, theRun};
}
