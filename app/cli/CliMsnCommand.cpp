// tessarin msn: the minimum spanning network of the multilocus genotypes,
// files NAME.msn.graphml and NAME.msn.svg.
#include <CLI/CLI.hpp>

#include <memory>
#include <ostream>

#include "cli/CliCommand.h"
#include "cli/CommandReport.h"
#include "cli/DistanceOptions.h"
#include "runs/MsnRun.h"

CliCommand AddMsnCommand(CLI::App& ioTool) {
  struct Options {
    DatasetOptions mDataset;
    DistanceOptions mDistance;
  };
  auto theOptions = std::make_shared<Options>();
  CLI::App* theCommand = ioTool.add_subcommand(
      "msn", "Minimum spanning network of the multilocus genotypes (files .msn.graphml, .msn.svg)");
  AddDatasetOptions(*theCommand, theOptions->mDataset);
  // The seed starts the drawing's layout; nothing is spread over threads.
  AddRandomOptions(*theCommand, theOptions->mDataset, {true, nullptr, false});
  AddDistanceOptions(*theCommand, theOptions->mDistance, nullptr);

  const auto theRun = [theOptions](const CliIo& iIo) {
    const DatasetOptions& theDataset = theOptions->mDataset;
    MsnRunSettings theSettings;
    ParseDistanceOptions(theOptions->mDistance);  // its mistakes before the data are read
    DatasetNames theNames;
    std::unique_ptr<TessarinModel> theModel = LoadCommandDataset(theDataset, iIo.mErr, &theNames);
    theSettings.mDistance = ResolveDistanceSettings(theOptions->mDistance, *theModel);
    theSettings.mIsolateNames = theNames.mIsolates;
    theSettings.mPopNames = theNames.mPopulations;
    // The layout of the drawing starts from the seed.
    const RunContext theContext = MakeCommandRunContext(theDataset, true, iIo.mErr);
    const MsnRunResult theResult = RunMsn(*theModel, theContext, theSettings);
    WriteReportHeader(iIo.mOut);
    WriteReportLine(iIo.mOut, "network", "genotypes", std::to_string(theResult.mNetwork.mNodes.size()), "");
    WriteReportLine(iIo.mOut, "network", "edges", std::to_string(theResult.mNetwork.mEdges.size()), "");
    WriteReportLine(iIo.mOut, "file", "graphml", theResult.mGraphmlName, "");
    WriteReportLine(iIo.mOut, "file", "svg", theResult.mSvgName, "");
    return 0;
  };
  return {theCommand, theRun};
}
