// tessarin print: the dataset and its settings on standard output, as the
// menu's command p prints them.
#include <CLI/CLI.hpp>

#include <memory>
#include <ostream>

#include "cli/CliCommand.h"

CliCommand AddPrintCommand(CLI::App& ioTool) {
  auto theOptions = std::make_shared<DatasetOptions>();
  CLI::App* theCommand = ioTool.add_subcommand("print", "Print the dataset and its settings to standard output");
  AddDatasetOptions(*theCommand, *theOptions);

  const auto theRun = [theOptions](const CliIo& iIo) {
    std::unique_ptr<TessarinModel> theModel = LoadCommandDataset(*theOptions, iIo.mErr);
    theModel->PrintDataSet(iIo.mOut);
    theModel->PrintSettings(iIo.mOut);
    return 0;
  };
  return {theCommand, theRun};
}
