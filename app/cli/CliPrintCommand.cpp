// tessarin print: the dataset and its settings on standard output, as the
// menu's command p prints them.
#include <CLI/CLI.hpp>

#include <memory>
#include <ostream>

#include "cli/CliCommand.h"
#include "cli/CloneOptions.h"

CliCommand AddPrintCommand(CLI::App& ioTool) {
  struct Options {
    DatasetOptions mDataset;
    CloneOptions mClones;
  };
  auto theOptions = std::make_shared<Options>();
  CLI::App* theCommand = ioTool.add_subcommand("print", "Print the dataset and its settings to standard output");
  AddDatasetOptions(*theCommand, theOptions->mDataset);
  AddCloneOptions(*theCommand, theOptions->mClones, theOptions->mDataset, nullptr, LineageUse::kCloneCorrection);

  const auto theRun = [theOptions](const CliIo& iIo) {
    std::unique_ptr<TessarinModel> theModel = LoadCommandDataset(theOptions->mDataset, iIo.mErr);
    theModel->PrintDataSet(iIo.mOut);
    theModel->PrintSettings(iIo.mOut);
    return 0;
  };
  return {theCommand, theRun};
}
