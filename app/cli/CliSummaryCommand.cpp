// tessarin summary: the clonality summary table of every population and of
// all isolates, aligned on standard output and tab-separated in the
// .summary file.
#include <CLI/CLI.hpp>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>

#include "cli/CliCommand.h"
#include "cli/CloneOptions.h"
#include "cli/CommandRecord.h"
#include "cli/CommandReport.h"
#include "cli/PackedDataset.h"
#include "cli/PieceOptions.h"
#include "cli/TableOnlyOption.h"
#include "cli/UsageError.h"
#include "runs/SummaryRun.h"
#include "clonality/SummaryTable.h"

CliCommand AddSummaryCommand(CLI::App& ioTool) {
  struct Options {
    DatasetOptions mDataset;
    SummarySettings mSettings;
    PieceOptions mPiece;
    CloneOptions mClones;
    bool mIsTableOnly = false;
  };
  // Shared with theRun, since the option values are filled in by the parser after this function
  // has returned and read again when the command runs.
  auto theOptions = std::make_shared<Options>();
  CLI::App* theCommand = ioTool.add_subcommand(
      "summary", "Clonality summary of every population: genotypes, diversity, evenness, linkage (file .summary)");
  AddDatasetOptions(*theCommand, theOptions->mDataset);
  AddRandomOptions(*theCommand, theOptions->mDataset, {true, "randomizations", true});
  AddCountOption(*theCommand, "--randomizations", theOptions->mSettings.mNumRandomizations,
                 "Randomized datasets per row for the P values of Ia and rbarD (default 0)");
  theCommand
      ->add_option("--rarefy-to", theOptions->mSettings.mRarefyTo,
                   "Isolates per sample for eMLG (default: the smallest population, at least 10)")
      ->check(CLI::Range(1, std::numeric_limits<int>::max()).description(""))
      ->type_name("g");

  AddTableOnlyOption(*theCommand, theOptions->mIsTableOnly);
  AddPieceOptions(*theCommand, theOptions->mPiece);
  // With kCounted the lineages replace the genotypes in the counts themselves, so --threshold
  // works here without --clone-correct, unlike in plot, print and theta.
  AddCloneOptions(*theCommand, theOptions->mClones, theOptions->mDataset, nullptr, LineageUse::kCounted);

  const auto theRun = [theOptions, theCommand](const CliIo& iIo) {
    const DatasetOptions& theDataset = theOptions->mDataset;
    // A copy, because the lineages of the loaded rows are added to it below and the parsed options
    // should stay as given.
    SummarySettings theSettings = theOptions->mSettings;
    CheckPieceOptions(theOptions->mPiece, theDataset, theSettings.mNumRandomizations, false,
                      theOptions->mIsTableOnly);
    // Both are still plain option text, so the clash is found before the data are read. An empty
    // string means that the option was not given.
    if (!theOptions->mClones.mThreshold.empty() && !theOptions->mPiece.mReplicates.empty()) {
      throw UsageError("--threshold cannot be cut by --replicates: the merge counts genotypes");
    }
    // The report: the piece file, or the summary's table.
    const auto theReport = [&](const RunContext& iContext, const SummaryRunResult& iResult) {
      if (iContext.mPiece) {
        WriteReportHeader(iIo.mOut);
        WriteReportLine(iIo.mOut, "file", "piece", iResult.mFileName, "");
        return 0;
      }
      // Reached only by a full run, as a piece has returned above; the summary names its single
      // result file itself because it has no RunResult list.
      if (theOptions->mIsTableOnly) KeepTablesOnly({iResult.mFileName});
      WriteAligned(iIo.mOut, SummaryCells(iResult.mSummary));
      return 0;
    };
    if (TakesPackedDataset(theDataset)) {
      const PackedDataset theData = LoadPackedDataset(theDataset, iIo.mErr);
      // The lineages come with the names read by the loader and have to be in the settings before
      // RunSummary is called.
      theSettings.mLineageOfRow = theData.mNames.mLineages;
      // With the default of 0 randomizations nothing is drawn at random, and the context is made
      // accordingly.
      RunContext theContext = MakeCommandRunContext(theDataset, theSettings.mNumRandomizations > 0, iIo.mErr);
      PackedRunSettings thePackedSettings = PackedSettingsOf(theData, theDataset);
      thePackedSettings.mRecord = MakeRunRecord(*theCommand, theDataset, theContext);
      // The summary has no figures, hence false and an empty subtitle.
      RequestPiece(*theCommand, theOptions->mPiece, theDataset, theSettings.mNumRandomizations, false, "", theContext);
      PackedProgress theProgress(iIo, theDataset.mQuiet, "randomizations");
      return theReport(theContext, RunSummary(theData.mGenotypes, thePackedSettings, theProgress.Observer(),
                                              theContext, theSettings));
    }
    DatasetNames theNames;
    std::unique_ptr<TessarinModel> theModel = LoadCommandDataset(theDataset, iIo.mErr, &theNames);
    // theNames is filled by the load above, so this line cannot move before it.
    theSettings.mLineageOfRow = theNames.mLineages;
    RunContext theContext = MakeCommandRunContext(theDataset, theSettings.mNumRandomizations > 0, iIo.mErr);
    // On the text table the record travels inside the model; on the packed store it travels in the
    // run settings.
    theModel->mRunRecord = MakeRunRecord(*theCommand, theDataset, theContext);
    RequestPiece(*theCommand, theOptions->mPiece, theDataset, theSettings.mNumRandomizations, false, "", theContext);
    CommandProgress theProgress(iIo, theDataset, *theModel, "randomizations");
    return theReport(theContext, RunSummary(*theModel, theContext, theSettings));
  };
  return {theCommand, theRun};
}
