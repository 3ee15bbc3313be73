// tessarin plot: genotypic diversity against the number of loci, the menu's
// command l.
#include <CLI/CLI.hpp>

#include <memory>

#include "cli/CloneOptions.h"
#include "cli/CliCommand.h"
#include "cli/PieceOptions.h"
#include "cli/TableOnlyOption.h"
#include "cli/CliFigures.h"
#include "cli/CommandRecord.h"
#include "cli/CommandReport.h"
#include "runs/PlotRun.h"
#include "cli/UsageError.h"

CliCommand AddPlotCommand(CLI::App& ioTool) {
  struct Options {
    DatasetOptions mDataset;
    CloneOptions mClones;
    PlotSettings mSettings;
    bool mDoFigures = false;
    bool mIsTableOnly = false;
    PieceOptions mPiece;
  };
  auto theOptions = std::make_shared<Options>();
  CLI::App* theCommand = ioTool.add_subcommand("plot", "Genotypic diversity against the number of loci (file .plot)");
  AddDatasetOptions(*theCommand, theOptions->mDataset);
  AddCloneOptions(*theCommand, theOptions->mClones, theOptions->mDataset, nullptr, LineageUse::kCloneCorrection);
  AddRandomOptions(*theCommand, theOptions->mDataset, {true, "samplings", false});
  theCommand->add_option("--samplings", theOptions->mSettings.mNumSamplings,
                         "Random sets of loci drawn for each number of loci, 10 to 1000 (default 100)")
      ->check(CLI::Range(static_cast<int>(kMinSamplings), static_cast<int>(kMaxSamplings)).description(""))
      ->type_name("N");
  AddFiguresOption(*theCommand, theOptions->mDoFigures);
  AddTableOnlyOption(*theCommand, theOptions->mIsTableOnly);
  AddPieceOptions(*theCommand, theOptions->mPiece);

  const auto theRun = [theOptions, theCommand](const CliIo& iIo) {
    const DatasetOptions& theDataset = theOptions->mDataset;
    CheckPieceOptions(theOptions->mPiece, theDataset, theOptions->mSettings.mNumSamplings, theOptions->mDoFigures,
                      theOptions->mIsTableOnly);
    std::unique_ptr<TessarinModel> theModel = LoadCommandDataset(theDataset, iIo.mErr);
    if (const char* theRefusal = PlotRefusal(*theModel)) throw UsageError(theRefusal);
    RunContext theContext = MakeCommandRunContext(theDataset, true, iIo.mErr);
    theModel->mRunRecord = MakeRunRecord(*theCommand, theDataset, theContext);
    const std::string theFigureSettings = std::to_string(theOptions->mSettings.mNumSamplings) + " samplings";
    RequestPiece(*theCommand, theOptions->mPiece, theDataset, theOptions->mSettings.mNumSamplings,
                 theOptions->mDoFigures, RunFigureSubtitle(*theModel, theContext, theFigureSettings), theContext);
    CommandProgress theProgress(iIo, theDataset, *theModel, "samplings");
    RunResult theResult = RunPlot(*theModel, theContext, theOptions->mSettings);
    if (theOptions->mDoFigures) {
      WriteRunFigures(*theModel, theContext, theFigureSettings, theResult, iIo.mErr);
    }
    if (theOptions->mIsTableOnly && !theContext.mPiece) KeepTablesOnly(theResult);
    WriteReportHeader(iIo.mOut);
    WriteRunReport(iIo.mOut, theResult);
    return 0;
  };
  return {theCommand, theRun};
}
