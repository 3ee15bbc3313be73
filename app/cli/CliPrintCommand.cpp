// tessarin print: the dataset and its settings on standard output, as the
// menu's command p prints them. SNP data are listed from the packed store,
// cell by cell, in the same words as the text table.
#include <CLI/CLI.hpp>

#include <cstddef>
#include <limits>
#include <memory>
#include <ostream>

#include "cli/CliCommand.h"
#include "cli/CloneOptions.h"
#include "cli/PackedDataset.h"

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
    const DatasetOptions& theDataset = theOptions->mDataset;
    if (TakesPackedDataset(theDataset)) {
      const PackedDataset thePacked = LoadPackedDataset(theDataset, iIo.mErr);
      // Printing the data is what was asked for: every cell, however many.
      WritePackedListing(iIo.mOut, thePacked.mGenotypes, std::numeric_limits<std::size_t>::max());
      WritePackedSettings(iIo.mOut, PackedSettingsOf(thePacked, theDataset));
      return 0;
    }
    std::unique_ptr<TessarinModel> theModel = LoadCommandDataset(theDataset, iIo.mErr);
    theModel->PrintDataSet(iIo.mOut);
    theModel->PrintSettings(iIo.mOut);
    return 0;
  };
  return {theCommand, theRun};
}
