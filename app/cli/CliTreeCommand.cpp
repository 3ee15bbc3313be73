// tessarin tree: a UPGMA or neighbour-joining tree of the isolates (or
// populations) from a distance, with the bootstrap support of its branches,
// files NAME.METHOD.ALGORITHM.tree, .boot and .svg.
#include <CLI/CLI.hpp>

#include <memory>
#include <ostream>

#include "Jobs.h"
#include "cli/CliCommand.h"
#include "cli/CliFigures.h"
#include "cli/CommandReport.h"
#include "cli/DistanceOptions.h"
#include "cli/PackedDataset.h"
#include "cli/SnpDiversityCommand.h"
#include "cli/UsageError.h"
#include "figures/FigureSubtitle.h"
#include "runs/TreeRun.h"

CliCommand AddTreeCommand(CLI::App& ioTool) {
  struct Options {
    DatasetOptions mDataset;
    DistanceOptions mDistance;
    std::string mAlgorithm = "upgma";
    long mNumBootstraps = 0;
    // Owned by the command; kept because its count tells a typed --bootstrap 0 from no --bootstrap
    // at all, which both leave mNumBootstraps at 0.
    CLI::Option* mBootstrap = nullptr;
    std::string mBetween;
    bool mNoNegative = false;
    bool mDoFigures = false;
  };
  auto theOptions = std::make_shared<Options>();
  CLI::App* theCommand = ioTool.add_subcommand(
      "tree", "UPGMA or neighbour-joining tree with bootstrap support (files .METHOD.ALGORITHM.tree, .boot, .svg)");
  AddDatasetOptions(*theCommand, theOptions->mDataset);
  AddRandomOptions(*theCommand, theOptions->mDataset, {true, "bootstrap trees", false});
  AddDistanceOptions(*theCommand, theOptions->mDistance, nullptr);
  // The check admits just the keywords of the two algorithms, which is what lets theRun take the
  // value of AlgorithmFromKeyword without testing it.
  theCommand
      ->add_option("--algorithm", theOptions->mAlgorithm,
                   "upgma (average linkage, a rooted tree) or nj (neighbour-joining, rooted at the midpoint) "
                   "(default upgma)")
      ->check(CLI::IsMember({AlgorithmKeyword(TreeAlgorithm::kUpgma), AlgorithmKeyword(TreeAlgorithm::kNj)}))
      ->type_name("ALGORITHM");
  theOptions->mBootstrap =
      theCommand
          ->add_option("--bootstrap", theOptions->mNumBootstraps,
                       "Build B trees from loci drawn with replacement and label each branch with the percentage "
                       "holding it (file .boot holds the B trees)")
          ->type_name("B");
  // Only one word is accepted, so theRun merely asks whether the text is empty: isolates are the
  // default units, and any value given means populations.
  theCommand
      ->add_option("--between", theOptions->mBetween,
                   "populations: a tree of the populations, from their pooled allele frequencies (prevosti, rogers, "
                   "edwards, nei, reynolds)")
      ->check(CLI::IsMember({"populations"}))
      ->type_name("populations");
  theCommand->add_flag("--no-negative", theOptions->mNoNegative,
                       "nj: set negative branch lengths to 0, moving the difference to the sister branch");
  AddFiguresOption(*theCommand, theOptions->mDoFigures);

  // The units and their names, once the data are read; mistakes of the
  // options that need the data.
  const auto theSetUnits = [theOptions](const DatasetNames& iNames, TreeRunSettings& ioSettings) {
    // Needs mTree, mDistance and mBetweenPopulations already set in ioSettings, so both branches
    // of theRun call it after resolving the distance. The smallest number of units depends on the
    // algorithm.
    const std::size_t theMinUnits = MinTreeUnits(ioSettings.mTree.mAlgorithm);
    const std::string theNeed = std::string(" a tree by ") + theOptions->mAlgorithm + " needs at least " +
                                std::to_string(theMinUnits);
    if (ioSettings.mBetweenPopulations) {
      // The method is tested before the number of populations, so that a distance unfit for pooled
      // frequencies is reported even when there are also too few populations.
      if (!IsFrequencyMethod(ioSettings.mDistance.mMethod)) {
        throw UsageError("--between populations: the " + theOptions->mDistance.mMethod +
                         " distance compares isolates only; use prevosti, rogers, edwards, nei or reynolds");
      }
      if (iNames.mPopulations.size() < theMinUnits) {
        throw UsageError("--between populations: the data have " + std::to_string(iNames.mPopulations.size()) +
                         (iNames.mPopulations.size() == 1 ? " population;" : " populations;") + theNeed +
                         " (give them with --populations or --pop-map)");
      }
    } else if (iNames.mIsolates.size() < theMinUnits) {
      throw UsageError("the data have " + std::to_string(iNames.mIsolates.size()) +
                       (iNames.mIsolates.size() == 1 ? " isolate;" : " isolates;") + theNeed);
    }
    // The names of the units label the tree and their number is what the report prints. The
    // population names are kept beside them in either case, since isolates belong to populations
    // too.
    ioSettings.mNames = ioSettings.mBetweenPopulations ? iNames.mPopulations : iNames.mIsolates;
    ioSettings.mPopNames = iNames.mPopulations;
  };

  const auto theRun = [theOptions, theSetUnits](const CliIo& iIo) {
    const DatasetOptions& theDataset = theOptions->mDataset;
    // The options' mistakes are told before the data are read.
    if (IsSnpDataFile(theDataset)) RefuseBruvoOnSnpData(theOptions->mDistance);
    TreeRunSettings theSettings;
    theSettings.mTree.mAlgorithm = AlgorithmFromKeyword(theOptions->mAlgorithm).value();
    const bool isNj = theSettings.mTree.mAlgorithm == TreeAlgorithm::kNj;
    // UPGMA with --no-negative is refused rather than run with the flag ignored.
    if (theOptions->mNoNegative && !isNj) throw UsageError("--no-negative: only neighbour-joining (--algorithm nj) makes negative branches");
    theSettings.mTree.mNoNegative = theOptions->mNoNegative;
    // The range is tested only when the option was typed. Leaving it out keeps 0 and means no
    // bootstrap, while --bootstrap 0 and --bootstrap -5 are both refused. This also ensures that
    // the cast to an unsigned type below never sees a negative number.
    if (theOptions->mBootstrap->count() > 0 &&
        (theOptions->mNumBootstraps < 1 || theOptions->mNumBootstraps > kMaxRandomizations)) {
      throw UsageError("--bootstrap: the number of bootstrap trees must be 1 to " + std::to_string(kMaxRandomizations) +
                       ", not " + std::to_string(theOptions->mNumBootstraps));
    }
    theSettings.mNumBootstraps = static_cast<std::size_t>(theOptions->mNumBootstraps);
    theSettings.mBetweenPopulations = !theOptions->mBetween.empty();
    // A number of jobs of 0 stands for no choice by the user and becomes the number of available
    // cores.
    theSettings.mNumJobs = theDataset.mNumJobs != 0 ? theDataset.mNumJobs : yarl::AvailableCores();
    // The figure is requested through the settings and written by RunTree, unlike in plot and
    // theta, which write theirs after the run.
    theSettings.mDoFigure = theOptions->mDoFigures;
    // Left empty without a bootstrap, so the subtitle does not speak of 0 bootstraps.
    const std::string theRunText =
        theSettings.mNumBootstraps > 0 ? std::to_string(theSettings.mNumBootstraps) + " bootstraps" : "";
    TreeRunResult theResult;
    if (TakesPackedDataset(theDataset)) {
      const PackedDataset theData = LoadPackedDataset(theDataset, iIo.mErr);
      // The distance is resolved after loading because it takes the number of sites, and before
      // theSetUnits, which reads the method.
      theSettings.mDistance = ResolveSnpDistanceSettings(theOptions->mDistance, theData.mGenotypes.NumSites());
      theSetUnits(theData.mNames, theSettings);
      theSettings.mUnitPops = TreeUnitPopulations(theData.mPops, theSettings.mBetweenPopulations);
      const RunContext theContext = MakeCommandRunContext(theDataset, theSettings.mNumBootstraps > 0, iIo.mErr);
      // Assembled from its parts, as there is neither a model nor a PackedRunSettings here to take
      // them from; the text branch lets RunFigureSubtitle collect them from the model.
      theSettings.mSubtitle =
          FigureSubtitle(theContext.mDataPath, theData.mPops, ShownPopulationNames(theData.mNames.mPopulations),
                         theData.mLinkages, theData.mGenotypes.NumSites(), RunSettingsWithSeed(theContext, theRunText));
      // The terms are built from theData, which lives only in this block, so the whole run takes
      // place inside it. Only theResult and theSettings are needed afterwards.
      theResult = RunTree(TreeDistanceTerms(theData.mGenotypes, theData.mPops, theSettings), theContext, theSettings);
    } else {
      DatasetNames theNames;
      // theNames is filled along with the model and supplies the isolates and populations that
      // theSetUnits counts.
      std::unique_ptr<TessarinModel> theModel = LoadCommandDataset(theDataset, iIo.mErr, &theNames);
      theSettings.mDistance = ResolveDistanceSettings(theOptions->mDistance, *theModel);
      theSetUnits(theNames, theSettings);
      theSettings.mUnitPops = TreeUnitPopulations(theModel->mPops, theSettings.mBetweenPopulations);
      const RunContext theContext = MakeCommandRunContext(theDataset, theSettings.mNumBootstraps > 0, iIo.mErr);
      theSettings.mSubtitle = RunFigureSubtitle(*theModel, theContext, theRunText);
      theResult = RunTree(TreeDistanceTerms(*theModel, theSettings), theContext, theSettings);
    }
    WriteReportHeader(iIo.mOut);
    // The units are counted from the names set by theSetUnits: populations with --between,
    // isolates otherwise.
    WriteReportLine(iIo.mOut, "tree", "units", std::to_string(theSettings.mNames.size()), "");
    if (theSettings.mNumBootstraps > 0) {
      WriteReportLine(iIo.mOut, "tree", "bootstraps", std::to_string(theSettings.mNumBootstraps), "");
    }
    WriteReportLine(iIo.mOut, "file", "tree", theResult.mTreeName, "");
    // An empty name means that the run wrote no such file, so the line is left out.
    if (!theResult.mBootName.empty()) WriteReportLine(iIo.mOut, "file", "bootstrap", theResult.mBootName, "");
    if (!theResult.mSvgName.empty()) WriteReportLine(iIo.mOut, "file", "figure", theResult.mSvgName, "");
    return 0;
  };
  return {theCommand, theRun};
}
