// tessarin partitions: the test for partitions of haploid isolates, the
// menu's command r. The size of the search goes to standard error; a command
// line has already said to go on, so nothing is asked.
#include <CLI/CLI.hpp>

#include <memory>
#include <string>

#include "cli/CloneOptions.h"
#include "cli/CliCommand.h"
#include "cli/PieceOptions.h"
#include "cli/CommandRecord.h"
#include "cli/CommandReport.h"
#include "runs/PartitionsRun.h"
#include "cli/UsageError.h"

CliCommand AddPartitionsCommand(CLI::App& ioTool) {
  struct Options {
    DatasetOptions mDataset;
    CloneOptions mClones;
    long mNumRandomizations = 0;
    PieceOptions mPiece;
  };
  auto theOptions = std::make_shared<Options>();
  CLI::App* theCommand =
      ioTool.add_subcommand("partitions", "Test for partitions of haploid isolates into two groups (file .part)");
  AddDatasetOptions(*theCommand, theOptions->mDataset);
  AddCloneOptions(*theCommand, theOptions->mClones, theOptions->mDataset, nullptr, LineageUse::kCloneCorrection);
  AddRandomOptions(*theCommand, theOptions->mDataset, {true, "randomized datasets", true});
  AddCountOption(*theCommand, "--randomizations", theOptions->mNumRandomizations,
                 "Randomized datasets to search too (default 0)");
  AddPieceOptions(*theCommand, theOptions->mPiece);

  const auto theRun = [theOptions, theCommand](const CliIo& iIo) {
    const DatasetOptions& theDataset = theOptions->mDataset;
    CheckPieceOptions(theOptions->mPiece, theDataset, theOptions->mNumRandomizations, false, false);
    std::unique_ptr<TessarinModel> theModel = LoadCommandDataset(theDataset, iIo.mErr);
    if (const char* theRefusal = PartitionsRefusal(*theModel)) throw UsageError(theRefusal);
    RunContext thePieceRequest;  // the piece asked for, checked before the search's size is told
    RequestPiece(*theCommand, theOptions->mPiece, theDataset, theOptions->mNumRandomizations, false, "", thePieceRequest);
    PartitionsSettings theSettings;
    theSettings.mNumRandomizations = static_cast<unsigned int>(theOptions->mNumRandomizations);
    if (!theDataset.mQuiet) WriteSearchSize(iIo.mErr, *theModel, theSettings.mNumRandomizations);
    RunContext theContext = MakeCommandRunContext(theDataset, theSettings.mNumRandomizations > 0, iIo.mErr);
    theContext.mPiece = thePieceRequest.mPiece;
    theModel->mRunRecord = MakeRunRecord(*theCommand, theDataset, theContext);
    CommandProgress theProgress(iIo, theDataset, *theModel, "randomizations");
    const PartitionsRunResult theResult = RunPartitions(*theModel, theContext, theSettings);
    WriteReportHeader(iIo.mOut);
    WriteReportLine(iIo.mOut, "count", "partitions_observed", std::to_string(theResult.mNumObserved), "");
    const char* theTotalName = theContext.mPiece ? "partitions_these_datasets" : "partitions_all_datasets";
    WriteReportLine(iIo.mOut, "count", theTotalName, std::to_string(theResult.mTotal), "");
    WriteRunReport(iIo.mOut, theResult);
    return 0;
  };
  return {theCommand, theRun};
}
