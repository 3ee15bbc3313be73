// tessarin distance: the matrix of distances between isolates (or
// populations) in the relaxed PHYLIP format, file NAME.METHOD.dist.
#include <CLI/CLI.hpp>

#include <memory>
#include <ostream>

#include "cli/CliCommand.h"
#include "cli/CommandReport.h"
#include "cli/DistanceOptions.h"
#include "cli/UsageError.h"
#include "runs/DistanceRun.h"

CliCommand AddDistanceCommand(CLI::App& ioTool) {
  struct Options {
    DatasetOptions mDataset;
    DistanceOptions mDistance;
    std::string mBetween;
  };
  auto theOptions = std::make_shared<Options>();
  CLI::App* theCommand = ioTool.add_subcommand(
      "distance", "Distances between isolates or populations as a PHYLIP matrix (file .METHOD.dist)");
  AddDatasetOptions(*theCommand, theOptions->mDataset);
  AddDistanceOptions(*theCommand, theOptions->mDistance, nullptr);
  theCommand
      ->add_option("--between", theOptions->mBetween,
                   "populations: the distances between populations, from their pooled allele frequencies (prevosti, "
                   "rogers, edwards, nei, reynolds)")
      ->check(CLI::IsMember({"populations"}))
      ->type_name("populations");

  const auto theRun = [theOptions](const CliIo& iIo) {
    const DatasetOptions& theDataset = theOptions->mDataset;
    DistanceRunSettings theSettings;
    theSettings.mBetweenPopulations = !theOptions->mBetween.empty();
    // The options' mistakes are told before the data are read.
    const DistanceMethod theMethod = ParseDistanceOptions(theOptions->mDistance).mMethod;
    if (theSettings.mBetweenPopulations && !IsFrequencyMethod(theMethod)) {
      throw UsageError("--between populations: the " + theOptions->mDistance.mMethod +
                       " distance compares isolates only; use prevosti, rogers, edwards, nei or reynolds");
    }
    DatasetNames theNames;
    std::unique_ptr<TessarinModel> theModel = LoadCommandDataset(theDataset, iIo.mErr, &theNames);
    theSettings.mDistance = ResolveDistanceSettings(theOptions->mDistance, *theModel);
    theSettings.mNames = theSettings.mBetweenPopulations ? theNames.mPopulations : theNames.mIsolates;
    const RunContext theContext = MakeCommandRunContext(theDataset, false, iIo.mErr);
    const DistanceRunResult theResult = RunDistance(*theModel, theContext, theSettings);
    if (theResult.mNumUndefined > 0) {
      iIo.mErr << "Note: " << theResult.mNumUndefined << (theResult.mNumUndefined == 1 ? " pair has" : " pairs have")
               << " no locus typed in both; " << (theResult.mNumUndefined == 1 ? "its distance is" : "their distances are")
               << " written NaN" << std::endl;
    }
    WriteReportHeader(iIo.mOut);
    WriteReportLine(iIo.mOut, "file", "distances", theResult.mFileName, "");
    return 0;
  };
  return {theCommand, theRun};
}
