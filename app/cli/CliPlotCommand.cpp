// tessarin plot: genotypic diversity against the number of loci, the menu's
// command l.
#include <CLI/CLI.hpp>

#include <memory>

#include "cli/CliCommand.h"
#include "cli/CliFigures.h"
#include "cli/CommandReport.h"
#include "runs/PlotRun.h"
#include "cli/UsageError.h"

CliCommand AddPlotCommand(CLI::App& ioTool) {
  struct Options {
    DatasetOptions mDataset;
    PlotSettings mSettings;
    bool mDoFigures = false;
  };
  auto theOptions = std::make_shared<Options>();
  CLI::App* theCommand = ioTool.add_subcommand("plot", "Genotypic diversity against the number of loci (file .plot)");
  AddDatasetOptions(*theCommand, theOptions->mDataset);
  theCommand->add_option("--samplings", theOptions->mSettings.mNumSamplings,
                         "Random sets of loci drawn for each number of loci, 10 to 1000 (default 100)")
      ->check(CLI::Range(static_cast<int>(kMinSamplings), static_cast<int>(kMaxSamplings)).description(""))
      ->type_name("N");
  AddFiguresOption(*theCommand, theOptions->mDoFigures);

  const auto theRun = [theOptions](const CliIo& iIo) {
    const DatasetOptions& theDataset = theOptions->mDataset;
    std::unique_ptr<TessarinModel> theModel = LoadCommandDataset(theDataset, iIo.mErr);
    if (const char* theRefusal = PlotRefusal(*theModel)) throw UsageError(theRefusal);
    const RunContext theContext = MakeCommandRunContext(theDataset, true, iIo.mErr);
    CommandProgress theProgress(iIo, theDataset, *theModel, "samplings");
    RunResult theResult = RunPlot(*theModel, theContext, theOptions->mSettings);
    if (theOptions->mDoFigures) {
      WriteRunFigures(*theModel, theContext, std::to_string(theOptions->mSettings.mNumSamplings) + " samplings",
                      theResult, iIo.mErr);
    }
    WriteReportHeader(iIo.mOut);
    WriteRunReport(iIo.mOut, theResult);
    return 0;
  };
  return {theCommand, theRun};
}
