// tessarin clones: the multilocus genotype and lineage of every isolate,
// the merge distances of the three algorithms with a suggested threshold,
// and optionally pgen and psex (file .clones, figure .clones.svg).
#include <CLI/CLI.hpp>

#include <cmath>
#include <memory>
#include <ostream>

#include "cli/CliCommand.h"
#include "cli/CliFigures.h"
#include "cli/CloneOptions.h"
#include "cli/CommandRecord.h"
#include "cli/CommandReport.h"
#include "cli/PackedDataset.h"
#include "cli/RandomOptions.h"
#include "cli/SnpDiversityCommand.h"
#include "cli/UsageError.h"
#include "runs/ClonesRun.h"

// Registers the subcommand and returns the function that runs it: turn the options into settings,
// load the data into one of two stores, call the clones, and report the counts, the suggested
// thresholds and the files.
CliCommand AddClonesCommand(CLI::App& ioTool) {
  struct Options {
    DatasetOptions mDataset;
    DistanceOptions mDistance;
    CloneOptions mClones;
    bool mDoFigures = false;
    bool mDoPgen = false;
    std::string mPgenBy = "all";
    std::string mPsex = "single";
  };
  auto theOptions = std::make_shared<Options>();
  CLI::App* theCommand = ioTool.add_subcommand(
      "clones", "Multilocus genotypes and lineages of the isolates, merge distances, pgen and psex (file .clones)");
  AddDatasetOptions(*theCommand, theOptions->mDataset);
  AddRandomOptions(*theCommand, theOptions->mDataset, {false, "distances between isolates of SNP data", false});
  AddDistanceOptions(*theCommand, theOptions->mDistance, "diss");
  // The clone options refer to the distance options of the same shared structure, so the pointer
  // stays valid for as long as the run function holds that structure.
  theOptions->mClones.mDistance = &theOptions->mDistance;
  AddThresholdOptions(*theCommand, theOptions->mClones,
                      "Merge multilocus genotypes into lineages while their linkage distance is at most D "
                      "(default: the lineages are the genotypes)");
  AddFiguresOption(*theCommand, theOptions->mDoFigures);
  // Kept because the two options below need this flag: --pgen-by or --psex without --pgen is an
  // error of the command line.
  CLI::Option* thePgen =
      theCommand->add_flag("--pgen", theOptions->mDoPgen, "Also the columns log.pgen and psex of every isolate");
  theCommand
      ->add_option("--pgen-by", theOptions->mPgenBy,
                   "The allele frequencies of pgen and the N of psex: all (the whole data) or population "
                   "(the isolate's population) (default all)")
      ->check(CLI::IsMember({"all", "population"}))
      ->type_name("all|population")
      ->needs(thePgen);
  theCommand
      ->add_option("--psex", theOptions->mPsex,
                   "single: 1 - (1 - pgen)^N for every isolate of a genotype; multiple: the i-th isolate gets the "
                   "chance of at least i copies among N (default single)")
      ->check(CLI::IsMember({"single", "multiple"}))
      ->type_name("single|multiple")
      ->needs(thePgen);

  const auto theRun = [theOptions, theCommand](const CliIo& iIo) {
    const DatasetOptions& theDataset = theOptions->mDataset;
    const bool isSnpData = IsSnpDataFile(theDataset);
    // The options' mistakes are told before the data are read.
    if (isSnpData) RefuseBruvoOnSnpData(theOptions->mDistance);
    // The result is dropped, as the call serves to reject bad options early. The settings proper
    // are resolved below, once the number of sites or the model is at hand.
    ParseDistanceOptions(theOptions->mDistance);
    ClonesRunSettings theSettings;
    // Without a threshold neither it nor the linkage is set, and the lineages are then the
    // genotypes themselves.
    if (!theOptions->mClones.mThreshold.empty()) {
      theSettings.mCalling.mThreshold = ParseThreshold(theOptions->mClones.mThreshold);
      theSettings.mCalling.mLinkage = LinkageFromKeyword(theOptions->mClones.mAlgorithm).value();
    }
    if (theOptions->mDoPgen) {
      PgenSettings thePgen;
      // The parser accepts just two words for each of these options, so testing for one of them
      // settles the other: anything but "population" is "all", and anything but "multiple" is
      // "single".
      thePgen.mByPopulation = theOptions->mPgenBy == "population";
      thePgen.mPsex = theOptions->mPsex == "multiple" ? PsexForm::kMultiple : PsexForm::kSingle;
      // Set only with --pgen, so an unset mPgen means that pgen and psex were not requested.
      theSettings.mCalling.mPgen = thePgen;
    }
    theSettings.mDoFigure = theOptions->mDoFigures;
    // Declared outside the branches because the loaded data end with their branch, while the
    // report below still needs the result.
    ClonesRunResult theResult;
    if (TakesPackedDataset(theDataset)) {
      const PackedDataset theData = LoadPackedDataset(theDataset, iIo.mErr);
      // The distance settings depend on the number of sites, which is known only after loading.
      theSettings.mCalling.mDistance = ResolveSnpDistanceSettings(theOptions->mDistance, theData.mGenotypes.NumSites());
      theSettings.mIsolateNames = theData.mNames.mIsolates;
      theSettings.mPopNames = theData.mNames.mPopulations;
      const RunContext theContext = MakeCommandRunContext(theDataset, false, iIo.mErr);
      PackedRunSettings thePacked = PackedSettingsOf(theData, theDataset);
      // The record goes into the settings before the run starts; the other branch stores it in the
      // model instead.
      thePacked.mRecord = MakeRunRecord(*theCommand, theDataset, theContext);
      theResult = RunClones(theData.mGenotypes, thePacked, theContext, theSettings);
    } else {
      DatasetNames theNames;
      std::unique_ptr<TessarinModel> theModel = LoadCommandDataset(theDataset, iIo.mErr, &theNames);
      // SNP data also arrive here when the packed store does not take them, so the kind of file
      // decides how the distance is resolved, not the branch. The model's columns then stand for
      // the sites.
      theSettings.mCalling.mDistance = isSnpData
                                           ? ResolveSnpDistanceSettings(theOptions->mDistance, theModel->GetNumCols())
                                           : ResolveDistanceSettings(theOptions->mDistance, *theModel);
      theSettings.mIsolateNames = theNames.mIsolates;
      theSettings.mPopNames = theNames.mPopulations;
      const RunContext theContext = MakeCommandRunContext(theDataset, false, iIo.mErr);
      theModel->mRunRecord = MakeRunRecord(*theCommand, theDataset, theContext);
      theResult = RunClones(*theModel, theContext, theSettings);
    }
    const CloneCalling& theCalling = theResult.mCalling;
    WriteReportHeader(iIo.mOut);
    // The number of genotypes is the length of mFirstRows. Without a merge threshold the MLL line
    // shows the same number, since each genotype is then its own lineage.
    WriteReportLine(iIo.mOut, "clones", "MLG", std::to_string(theCalling.mGenotypes.mFirstRows.size()), "");
    WriteReportLine(iIo.mOut, "clones", "MLL", std::to_string(theCalling.mNumLineages), "");
    // mSuggested runs parallel to kLinkages: entry a is the threshold suggested for linkage a, so
    // the two must keep the same order and length.
    for (std::size_t a = 0; a < std::size(kLinkages); ++a) {
      WriteReportLine(iIo.mOut, "suggested", LinkageKeyword(kLinkages[a]), FormatDistance(theCalling.mSuggested[a]),
                      "");
    }
    WriteReportLine(iIo.mOut, "file", "clones", theResult.mFileName, "");
    if (!theResult.mFigureName.empty()) WriteReportLine(iIo.mOut, "file", "figure", theResult.mFigureName, "");
    // A figure that was requested but could not be drawn is no failure: the note goes to standard
    // error, leaving the report on standard output unchanged, and the exit status stays 0.
    if (theSettings.mDoFigure && theResult.mFigureName.empty()) {
      iIo.mErr << "Note: no figure, there is no pair of genotypes with a distance" << std::endl;
    }
    return 0;
  };
  return {theCommand, theRun};
}
