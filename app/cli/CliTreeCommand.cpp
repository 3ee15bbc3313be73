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
#include "cli/UsageError.h"
#include "runs/TreeRun.h"

CliCommand AddTreeCommand(CLI::App& ioTool) {
  struct Options {
    DatasetOptions mDataset;
    DistanceOptions mDistance;
    std::string mAlgorithm = "upgma";
    long mNumBootstraps = 0;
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
  theCommand
      ->add_option("--between", theOptions->mBetween,
                   "populations: a tree of the populations, from their pooled allele frequencies (prevosti, rogers, "
                   "edwards, nei, reynolds)")
      ->check(CLI::IsMember({"populations"}))
      ->type_name("populations");
  theCommand->add_flag("--no-negative", theOptions->mNoNegative,
                       "nj: set negative branch lengths to 0, moving the difference to the sister branch");
  AddFiguresOption(*theCommand, theOptions->mDoFigures);

  const auto theRun = [theOptions](const CliIo& iIo) {
    const DatasetOptions& theDataset = theOptions->mDataset;
    TreeRunSettings theSettings;
    theSettings.mTree.mAlgorithm = AlgorithmFromKeyword(theOptions->mAlgorithm).value();
    const bool isNj = theSettings.mTree.mAlgorithm == TreeAlgorithm::kNj;
    if (theOptions->mNoNegative && !isNj) throw UsageError("--no-negative: only neighbour-joining (--algorithm nj) makes negative branches");
    theSettings.mTree.mNoNegative = theOptions->mNoNegative;
    if (theOptions->mBootstrap->count() > 0 &&
        (theOptions->mNumBootstraps < 1 || theOptions->mNumBootstraps > kMaxRandomizations)) {
      throw UsageError("--bootstrap: the number of bootstrap trees must be 1 to " + std::to_string(kMaxRandomizations) +
                       ", not " + std::to_string(theOptions->mNumBootstraps));
    }
    theSettings.mNumBootstraps = static_cast<std::size_t>(theOptions->mNumBootstraps);
    DatasetNames theNames;
    std::unique_ptr<TessarinModel> theModel = LoadCommandDataset(theDataset, iIo.mErr, &theNames);
    theSettings.mDistance = ResolveDistanceSettings(theOptions->mDistance, *theModel);
    theSettings.mBetweenPopulations = !theOptions->mBetween.empty();
    const std::size_t theMinUnits = MinTreeUnits(theSettings.mTree.mAlgorithm);
    const std::string theNeed = std::string(" a tree by ") + theOptions->mAlgorithm + " needs at least " +
                                std::to_string(theMinUnits);
    if (theSettings.mBetweenPopulations) {
      if (!IsFrequencyMethod(theSettings.mDistance.mMethod)) {
        throw UsageError("--between populations: the " + theOptions->mDistance.mMethod +
                         " distance compares isolates only; use prevosti, rogers, edwards, nei or reynolds");
      }
      if (theNames.mPopulations.size() < theMinUnits) {
        throw UsageError("--between populations: the data have " + std::to_string(theNames.mPopulations.size()) +
                         (theNames.mPopulations.size() == 1 ? " population;" : " populations;") + theNeed +
                         " (give them with --populations or --pop-map)");
      }
    } else if (theNames.mIsolates.size() < theMinUnits) {
      throw UsageError("the data have " + std::to_string(theNames.mIsolates.size()) +
                       (theNames.mIsolates.size() == 1 ? " isolate;" : " isolates;") + theNeed);
    }
    theSettings.mNames = theSettings.mBetweenPopulations ? theNames.mPopulations : theNames.mIsolates;
    theSettings.mPopNames = theNames.mPopulations;
    theSettings.mNumJobs = theDataset.mNumJobs != 0 ? theDataset.mNumJobs : yarl::AvailableCores();
    theSettings.mDoFigure = theOptions->mDoFigures;
    const RunContext theContext = MakeCommandRunContext(theDataset, theSettings.mNumBootstraps > 0, iIo.mErr);
    const std::string theRunText =
        theSettings.mNumBootstraps > 0 ? std::to_string(theSettings.mNumBootstraps) + " bootstraps" : "";
    theSettings.mSubtitle = RunFigureSubtitle(*theModel, theContext, theRunText);
    const TreeRunResult theResult = RunTree(*theModel, theContext, theSettings);
    WriteReportHeader(iIo.mOut);
    WriteReportLine(iIo.mOut, "tree", "units", std::to_string(theSettings.mNames.size()), "");
    if (theSettings.mNumBootstraps > 0) {
      WriteReportLine(iIo.mOut, "tree", "bootstraps", std::to_string(theSettings.mNumBootstraps), "");
    }
    WriteReportLine(iIo.mOut, "file", "tree", theResult.mTreeName, "");
    if (!theResult.mBootName.empty()) WriteReportLine(iIo.mOut, "file", "bootstrap", theResult.mBootName, "");
    if (!theResult.mSvgName.empty()) WriteReportLine(iIo.mOut, "file", "figure", theResult.mSvgName, "");
    return 0;
  };
  return {theCommand, theRun};
}
