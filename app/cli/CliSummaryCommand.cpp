// tessarin summary: the clonality summary table of every population and of
// all isolates, aligned on standard output and tab-separated in the
// .summary file.
#include <CLI/CLI.hpp>
#include <limits>
#include <memory>
#include <ostream>

#include "cli/CliCommand.h"
#include "cli/CommandRecord.h"
#include "cli/CommandReport.h"
#include "cli/PieceOptions.h"
#include "cli/TableOnlyOption.h"
#include "runs/SummaryRun.h"
#include "clonality/SummaryTable.h"

CliCommand AddSummaryCommand(CLI::App& ioTool) {
  struct Options {
    DatasetOptions mDataset;
    SummarySettings mSettings;
    PieceOptions mPiece;
    bool mIsTableOnly = false;
  };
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

  const auto theRun = [theOptions, theCommand](const CliIo& iIo) {
    const DatasetOptions& theDataset = theOptions->mDataset;
    const SummarySettings& theSettings = theOptions->mSettings;
    CheckPieceOptions(theOptions->mPiece, theDataset, theSettings.mNumRandomizations, false,
                      theOptions->mIsTableOnly);
    std::unique_ptr<TessarinModel> theModel = LoadCommandDataset(theDataset, iIo.mErr);
    RunContext theContext = MakeCommandRunContext(theDataset, theSettings.mNumRandomizations > 0, iIo.mErr);
    theModel->mRunRecord = MakeRunRecord(*theCommand, theDataset, theContext);
    RequestPiece(*theCommand, theOptions->mPiece, theDataset, theSettings.mNumRandomizations, false, "", theContext);
    CommandProgress theProgress(iIo, theDataset, *theModel, "randomizations");
    const SummaryRunResult theResult = RunSummary(*theModel, theContext, theSettings);
    if (theContext.mPiece) {
      WriteReportHeader(iIo.mOut);
      WriteReportLine(iIo.mOut, "file", "piece", theResult.mFileName, "");
      return 0;
    }
    if (theOptions->mIsTableOnly) KeepTablesOnly({theResult.mFileName});
    WriteAligned(iIo.mOut, SummaryCells(theResult.mSummary));
    return 0;
  };
  return {theCommand, theRun};
}
