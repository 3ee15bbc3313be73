// tessarin distance: the matrix of distances between isolates (or
// populations) in the relaxed PHYLIP format, file NAME.METHOD.dist.
#include <CLI/CLI.hpp>

#include <memory>
#include <ostream>

#include "Jobs.h"
#include "cli/CliCommand.h"
#include "cli/CloneOptions.h"
#include "cli/CommandReport.h"
#include "cli/DistanceOptions.h"
#include "cli/PackedDataset.h"
#include "cli/SnpDiversityCommand.h"
#include "cli/UsageError.h"
#include "runs/DistanceRun.h"

// Registers the distance subcommand on ioTool and returns it paired with the function that runs
// it. The options are parsed into one shared Options object, which the run reads later. The run
// first refuses settings that cannot work, then loads the data into the packed store or into a
// TessarinModel, resolves the distance settings against the loaded data and calls RunDistance.
// Both routes fill the same result, so the note about undefined pairs and the report are written
// once, at the end.
CliCommand AddDistanceCommand(CLI::App& ioTool) {
  struct Options {
    DatasetOptions mDataset;
    CloneOptions mClones;
    DistanceOptions mDistance;
    std::string mBetween;
  };
  // CLI11 keeps references to these fields and fills them while parsing, after this function has
  // returned, so they cannot be plain locals. The copies of the shared_ptr in the lambdas keep
  // them alive.
  auto theOptions = std::make_shared<Options>();
  CLI::App* theCommand = ioTool.add_subcommand(
      "distance", "Distances between isolates or populations as a PHYLIP matrix (file .METHOD.dist)");
  AddDatasetOptions(*theCommand, theOptions->mDataset);
  AddRandomOptions(*theCommand, theOptions->mDataset, {false, "distances between isolates of SNP data", false});
  AddDistanceOptions(*theCommand, theOptions->mDistance, nullptr);
  AddCloneOptions(*theCommand, theOptions->mClones, theOptions->mDataset, &theOptions->mDistance, LineageUse::kCloneCorrection);
  theCommand
      ->add_option("--between", theOptions->mBetween,
                   "populations: the distances between populations, from their pooled allele frequencies (prevosti, "
                   "rogers, edwards, nei, reynolds)")
      ->check(CLI::IsMember({"populations"}))
      ->type_name("populations");

  // The settings once the data are read: their names and number of loci.
  const auto theSettingsOf = [theOptions](const DistanceSettings& iDistance, const DatasetNames& iNames) {
    DistanceRunSettings theSettings;
    theSettings.mDistance = iDistance;
    // IsMember lets no word but "populations" through, so a non-empty string is the whole test.
    theSettings.mBetweenPopulations = !theOptions->mBetween.empty();
    theSettings.mNames = theSettings.mBetweenPopulations ? iNames.mPopulations : iNames.mIsolates;
    return theSettings;
  };
  const auto theRun = [theOptions, theSettingsOf](const CliIo& iIo) {
    const DatasetOptions& theDataset = theOptions->mDataset;
    // The options' mistakes are told before the data are read.
    if (IsSnpDataFile(theDataset)) RefuseBruvoOnSnpData(theOptions->mDistance);
    // Parsing here serves to find mistakes and the method; the full settings also need the loaded
    // data and are resolved in the branches below.
    const DistanceMethod theMethod = ParseDistanceOptions(theOptions->mDistance).mMethod;
    if (!theOptions->mBetween.empty() && !IsFrequencyMethod(theMethod)) {
      throw UsageError("--between populations: the " + theOptions->mDistance.mMethod +
                       " distance compares isolates only; use prevosti, rogers, edwards, nei or reynolds");
    }
    DistanceRunResult theResult;
    if (TakesPackedDataset(theDataset)) {
      const PackedDataset theData = LoadPackedDataset(theDataset, iIo.mErr);
      const DistanceRunSettings theSettings = theSettingsOf(
          ResolveSnpDistanceSettings(theOptions->mDistance, theData.mGenotypes.NumSites()), theData.mNames);
      const RunContext theContext = MakeCommandRunContext(theDataset, false, iIo.mErr);
      // A job count of 0 is replaced by the number of available cores; another count is passed on
      // as given.
      const unsigned int theJobs = theDataset.mNumJobs != 0 ? theDataset.mNumJobs : yarl::AvailableCores();
      theResult = RunDistance(theData.mGenotypes, theData.mPops, theJobs, theContext, theSettings);
    } else {
      DatasetNames theNames;
      std::unique_ptr<TessarinModel> theModel = LoadCommandDataset(theDataset, iIo.mErr, &theNames);
      // SNP data can reach this branch too, when TakesPackedDataset declines them. They still get
      // the SNP settings, with the model's columns as the number of loci.
      const DistanceSettings theDistance =
          IsSnpDataFile(theDataset) ? ResolveSnpDistanceSettings(theOptions->mDistance, theModel->GetNumCols())
                                    : ResolveDistanceSettings(theOptions->mDistance, *theModel);
      const DistanceRunSettings theSettings = theSettingsOf(theDistance, theNames);
      const RunContext theContext = MakeCommandRunContext(theDataset, false, iIo.mErr);
      theResult = RunDistance(*theModel, theContext, theSettings);
    }
    // Written to mErr, apart from the report on mOut. A count of 1 reads "1 pair has ... its
    // distance is", a count of 3 reads "3 pairs have ... their distances are".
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
