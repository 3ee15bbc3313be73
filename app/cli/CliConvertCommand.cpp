// tessarin convert: the data file written in the program's own tab format,
// with a list of its isolates and populations beside it, and the
// --populations sizes that give the same grouping of the converted file.
//
//   tessarin convert pop.csv pop.txt   writes pop.txt and pop.txt.isolates:
//   1	h1	1	North                   isolate number, isolate name,
//   2	h2	1	North                   population number, population name
//
// SNP data are written from the packed store row by row, each cell's text
// made as it is written, so no text copy of the data is held.
#include <CLI/CLI.hpp>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "cli/CloneOptions.h"
#include "cli/CliCommand.h"
#include "cli/CommandReport.h"
#include "cli/CommandData.h"
#include "cli/PackedDataset.h"
#include "runs/OutputFiles.h"
#include "cli/UsageError.h"

namespace {

// The table of iNumRows isolates by iNumCols loci, iCell giving a cell's text.
void WriteTable(std::ostream& ioFile, std::size_t iNumRows, std::size_t iNumCols,
                const std::function<void(std::ostream&, std::size_t, std::size_t)>& iCell) {
  for (std::size_t i = 0; i < iNumRows; ++i) {
    for (std::size_t j = 0; j < iNumCols; ++j) {
      if (j > 0) ioFile << '\t';
      iCell(ioFile, i, j);
    }
    ioFile << '\n';
  }
}

void WriteIsolates(std::ostream& ioFile, const Partition& iPops, const DatasetNames& iNames) {
  for (int p = 0; p < iPops.GetNumParts(); ++p) {
    int theFrom = 0;
    int theTo = 0;
    iPops.GetBounds(p, theFrom, theTo);
    for (int i = theFrom; i <= theTo; ++i) {
      ioFile << i + 1 << '\t' << iNames.mIsolates[static_cast<std::size_t>(i)] << '\t' << p + 1 << '\t'
             << iNames.mPopulations[static_cast<std::size_t>(p)] << '\n';
    }
  }
}

// The population sizes as --populations takes them: "3,2,3".
std::string PopulationSizes(const Partition& iPops) {
  std::string theSizes;
  for (int p = 0; p < iPops.GetNumParts(); ++p) {
    int theFrom = 0;
    int theTo = 0;
    iPops.GetBounds(p, theFrom, theTo);
    theSizes += (p > 0 ? "," : "") + std::to_string(theTo - theFrom + 1);
  }
  return theSizes;
}

}  // namespace

CliCommand AddConvertCommand(CLI::App& ioTool) {
  struct Options {
    DatasetOptions mDataset;
    CloneOptions mClones;
    std::string mOutPath;
  };
  auto theOptions = std::make_shared<Options>();
  CLI::App* theCommand = ioTool.add_subcommand(
      "convert", "Write the data in the program's own format, with OUT.isolates naming isolates and populations");
  AddDatasetOptions(*theCommand, theOptions->mDataset);
  AddCloneOptions(*theCommand, theOptions->mClones, theOptions->mDataset, nullptr, LineageUse::kCloneCorrection);
  theCommand->add_option("OUT", theOptions->mOutPath, "The file to write in the program's own format")
      ->required()
      ->type_name("FILE");

  const auto theRun = [theOptions](const CliIo& iIo) {
    const DatasetOptions& theDataset = theOptions->mDataset;
    if (!theDataset.mOutputName.empty()) throw UsageError("--output: convert writes the file named OUT");
    // SNP data go to the packed store; other data, or options only the text table has, to the model.
    CommandData theLoaded = LoadCommandData(theDataset, iIo.mErr);
    const std::optional<PackedDataset>& thePacked = theLoaded.mPacked;
    const std::unique_ptr<TessarinModel>& theModel = theLoaded.mModel;
    const Partition& thePops = thePacked ? thePacked->mPops : theModel->mPops;
    const DatasetNames& theNames = theLoaded.Names();
    const std::string& theTableName = theOptions->mOutPath;
    const std::string theIsolatesName = theTableName + ".isolates";
    ResultFiles theFiles(theDataset.mDataPath, true);
    theFiles.Refuse(theTableName);
    theFiles.Refuse(theIsolatesName);
    std::ostream& theTable = theFiles.Open(theTableName);
    if (thePacked) {
      const PackedGenotypes& theData = thePacked->mGenotypes;
      WriteTable(theTable, theData.NumSamples(), theData.NumSites(),
                 [&](std::ostream& ioFile, std::size_t i, std::size_t j) { ioFile << theData.CellText(i, j); });
    } else {
      WriteTable(theTable, theModel->GetNumRows(), theModel->GetNumCols(),
                 [&](std::ostream& ioFile, std::size_t i, std::size_t j) {
                   ioFile << theModel->GetDataString(static_cast<unsigned int>(i), static_cast<unsigned int>(j));
                 });
    }
    theFiles.Close(theTableName);
    WriteIsolates(theFiles.Open(theIsolatesName), thePops, theNames);
    theFiles.Close(theIsolatesName);
    theFiles.Commit();

    WriteReportHeader(iIo.mOut);
    WriteReportLine(iIo.mOut, "populations", "sizes", PopulationSizes(thePops), "");
    WriteReportLine(iIo.mOut, "file", "data", theTableName, "");
    WriteReportLine(iIo.mOut, "file", "isolates", theIsolatesName, "");
    return 0;
  };
  return {theCommand, theRun};
}
