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
#include "cli/CommandReport.h"
#include "cli/UsageError.h"
#include "runs/ClonesRun.h"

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
  AddDistanceOptions(*theCommand, theOptions->mDistance, "diss");
  theOptions->mClones.mDistance = &theOptions->mDistance;
  AddThresholdOptions(*theCommand, theOptions->mClones,
                      "Merge multilocus genotypes into lineages while their linkage distance is at most D "
                      "(default: the lineages are the genotypes)");
  AddFiguresOption(*theCommand, theOptions->mDoFigures);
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

  const auto theRun = [theOptions](const CliIo& iIo) {
    const DatasetOptions& theDataset = theOptions->mDataset;
    DatasetNames theNames;
    std::unique_ptr<TessarinModel> theModel = LoadCommandDataset(theDataset, iIo.mErr, &theNames);
    ClonesRunSettings theSettings;
    const std::optional<LineageSettings> theLineages = ResolveLineageSettings(theOptions->mClones, *theModel);
    theSettings.mCalling.mDistance = ResolveDistanceSettings(theOptions->mDistance, *theModel);
    if (theLineages) {
      theSettings.mCalling.mThreshold = theLineages->mThreshold;
      theSettings.mCalling.mLinkage = theLineages->mLinkage;
    }
    if (theOptions->mDoPgen) {
      PgenSettings thePgen;
      thePgen.mByPopulation = theOptions->mPgenBy == "population";
      thePgen.mPsex = theOptions->mPsex == "multiple" ? PsexForm::kMultiple : PsexForm::kSingle;
      theSettings.mCalling.mPgen = thePgen;
    }
    theSettings.mIsolateNames = theNames.mIsolates;
    theSettings.mPopNames = theNames.mPopulations;
    theSettings.mDoFigure = theOptions->mDoFigures;
    const RunContext theContext = MakeCommandRunContext(theDataset, false, iIo.mErr);
    const ClonesRunResult theResult = RunClones(*theModel, theContext, theSettings);
    const CloneCalling& theCalling = theResult.mCalling;
    WriteReportHeader(iIo.mOut);
    WriteReportLine(iIo.mOut, "clones", "MLG", std::to_string(theCalling.mGenotypes.mFirstRows.size()), "");
    WriteReportLine(iIo.mOut, "clones", "MLL", std::to_string(theCalling.mNumLineages), "");
    for (std::size_t a = 0; a < std::size(kLinkages); ++a) {
      WriteReportLine(iIo.mOut, "suggested", LinkageKeyword(kLinkages[a]), FormatDistance(theCalling.mSuggested[a]),
                      "");
    }
    WriteReportLine(iIo.mOut, "file", "clones", theResult.mFileName, "");
    if (!theResult.mFigureName.empty()) WriteReportLine(iIo.mOut, "file", "figure", theResult.mFigureName, "");
    if (theSettings.mDoFigure && theResult.mFigureName.empty()) {
      iIo.mErr << "Note: no figure, there is no pair of genotypes with a distance" << std::endl;
    }
    return 0;
  };
  return {theCommand, theRun};
}
