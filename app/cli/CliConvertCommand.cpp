// tessarin convert: the data file written in the program's own tab format,
// with a list of its isolates and populations beside it, and the
// --populations sizes that give the same grouping of the converted file.
//
//   tessarin convert pop.csv pop.txt   writes pop.txt and pop.txt.isolates:
//   1	h1	1	North                   isolate number, isolate name,
//   2	h2	1	North                   population number, population name
#include <CLI/CLI.hpp>
#include <memory>
#include <ostream>
#include <string>

#include "cli/CloneOptions.h"
#include "cli/CliCommand.h"
#include "cli/CommandReport.h"
#include "runs/OutputFiles.h"
#include "cli/UsageError.h"

namespace {

void WriteTable(std::ostream& ioFile, const TessarinModel& iModel) {
  for (unsigned int i = 0; i < iModel.GetNumRows(); ++i) {
    for (unsigned int j = 0; j < iModel.GetNumCols(); ++j) ioFile << (j > 0 ? "\t" : "") << iModel.GetDataString(i, j);
    ioFile << '\n';
  }
}

void WriteIsolates(std::ostream& ioFile, const TessarinModel& iModel, const DatasetNames& iNames) {
  for (int p = 0; p < iModel.mPops.GetNumParts(); ++p) {
    int theFrom = 0;
    int theTo = 0;
    iModel.mPops.GetBounds(p, theFrom, theTo);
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
    DatasetNames theNames;
    std::unique_ptr<TessarinModel> theModel = LoadCommandDataset(theDataset, iIo.mErr, &theNames);
    const std::string& theTableName = theOptions->mOutPath;
    const std::string theIsolatesName = theTableName + ".isolates";
    ResultFiles theFiles(theDataset.mDataPath, true);
    theFiles.Refuse(theTableName);
    theFiles.Refuse(theIsolatesName);
    WriteTable(theFiles.Open(theTableName), *theModel);
    theFiles.Close(theTableName);
    WriteIsolates(theFiles.Open(theIsolatesName), *theModel, theNames);
    theFiles.Close(theIsolatesName);
    theFiles.Commit();

    WriteReportHeader(iIo.mOut);
    WriteReportLine(iIo.mOut, "populations", "sizes", PopulationSizes(theModel->mPops), "");
    WriteReportLine(iIo.mOut, "file", "data", theTableName, "");
    WriteReportLine(iIo.mOut, "file", "isolates", theIsolatesName, "");
    return 0;
  };
  return {theCommand, theRun};
}
