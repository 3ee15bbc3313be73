/*
 * Builds a tree of isolates or populations from per-locus distance terms and writes it out.
 * TreeDistanceTerms chooses where the terms come from, BuildTree turns them into distances, a tree
 * and, if asked, branch supports, and RunTree adds the file names, the files and the figure.
 * BuildTree touches no file itself: bootstrap trees leave it through a callback, which RunTree
 * uses to write them as they arrive.
 */
#include "runs/TreeRun.h"

#include <fstream>

#include "Error.h"
#include "FilePaths.h"
#include "RandomService.h"
#include "figures/TreeFigure.h"
#include "runs/OutputFiles.h"
#include "snp/PackedLocusTerms.h"
#include "tree/NewickWriter.h"
#include "tree/TreeBootstrap.h"
#include "tree/TreeSplits.h"

std::vector<std::size_t> TreeUnitPopulations(const Partition& iPops, bool iBetweenPopulations) {
  std::vector<std::size_t> thePops;
  for (int p = 0; p < iPops.GetNumParts(); ++p) {
    int theFirst = 0;
    int theLast = 0;
    iPops.GetBounds(p, theFirst, theLast);
    // Both bounds are inclusive, hence the + 1. Populations of 3 and 2 isolates give 0,0,0,1,1 for
    // a tree of isolates and 0,1 for a tree of populations.
    const std::size_t theCount = iBetweenPopulations ? 1 : static_cast<std::size_t>(theLast - theFirst + 1);
    thePops.insert(thePops.end(), theCount, static_cast<std::size_t>(p));
  }
  return thePops;
}

LocusDistanceTerms TreeDistanceTerms(const TessarinModel& iModel, const TreeRunSettings& iSettings) {
  if (iSettings.mBetweenPopulations) return PopulationDistanceTerms(iModel, iSettings.mDistance.mMethod);
  return IsolateDistanceTerms(iModel, iSettings.mDistance);
}

LocusDistanceTerms TreeDistanceTerms(const PackedGenotypes& iData, const Partition& iPops,
                                     const TreeRunSettings& iSettings) {
  // The grouping matters only for distances between populations; those between isolates are taken
  // without iPops.
  if (iSettings.mBetweenPopulations) return PackedPopulationDistanceTerms(iData, iPops, iSettings.mDistance.mMethod);
  return PackedIsolateDistanceTerms(iData, iSettings.mDistance.mMethod);
}

PhyloTree BuildTree(const LocusDistanceTerms& iTerms, const RunContext& iContext, const TreeRunSettings& iSettings,
                    const std::function<void(std::size_t, const PhyloTree&)>& iEachBootstrap) {
  ReportStage(iContext, "Calculating distances");
  const DistanceMatrix theDistances = iTerms.Distances();
  // Checked before any tree building, so a bad pair ends the run with a message and not with a
  // meaningless tree. The pair's indices are looked up in mNames, which must therefore follow the
  // unit order of iTerms.
  if (const auto thePair = FirstUndefinedPair(theDistances)) {
    const auto [i, j] = *thePair;
    throw yarl::Error((std::string("the ") + MethodKeyword(iSettings.mDistance.mMethod) + " distance between '" +
                       iSettings.mNames[i] + "' and '" + iSettings.mNames[j] + "' is " +
                       FormatDistance(theDistances.At(i, j)) +
                       "; a tree needs a finite distance between every two units")
                          .c_str());
  }
  ReportStage(iContext, "Building the tree");
  PhyloTree theTree = DataTree(theDistances, iSettings.mTree);

  if (iSettings.mNumBootstraps > 0) {
    ReportStage(iContext, "Bootstrapping the loci");
    yarl::RandomService theRng;
    if (iContext.mSeed) theRng.SetSeed(*iContext.mSeed);
    // The tally is set up from the data's own tree before any replicate, since the supports belong
    // to the branches of that tree.
    SupportTally theTally(theTree, IsRootedAlgorithm(iSettings.mTree.mAlgorithm));
    BootstrapSettings theBootstrap{iSettings.mTree, iSettings.mNumBootstraps, iSettings.mNumJobs,
                                   MethodKeyword(iSettings.mDistance.mMethod), iSettings.mNames};
    // Each replicate is counted and then handed on. iEachBootstrap must hold a callable whenever
    // bootstraps are asked for, as calling an empty std::function throws.
    BootstrapTrees(iTerms, theBootstrap, theRng, [&](std::size_t iReplicate, const PhyloTree& iTree) {
      theTally.Add(iTree);
      iEachBootstrap(iReplicate, iTree);
    });
    // Labelling waits until all replicates are in the tally; earlier, the supports would rest on
    // only some of them.
    theTally.Label(theTree);
  }
  return theTree;
}

TreeRunResult RunTree(const LocusDistanceTerms& iTerms, const RunContext& iContext, const TreeRunSettings& iSettings) {
  ReportStage(iContext, "Initialising output files");
  TreeRunResult theResult;
  const std::string theBase = std::string(".") + MethodKeyword(iSettings.mDistance.mMethod) + "." +
                              AlgorithmKeyword(iSettings.mTree.mAlgorithm);
  theResult.mTreeName = yarl::FormOutputName(iContext.mOutputBase, (theBase + ".tree").c_str(), false);
  if (iSettings.mNumBootstraps > 0) {
    theResult.mBootName = yarl::FormOutputName(iContext.mOutputBase, (theBase + ".boot").c_str(), false);
  }
  if (iSettings.mDoFigure) theResult.mSvgName = yarl::FormOutputName(iContext.mOutputBase, (theBase + ".svg").c_str(), false);
  ResultFiles theFiles(iContext.mDataPath, iContext.mIsStaged);
  // An empty name marks an output that was not asked for. The others are put to Refuse before any
  // distance is calculated, so an objection comes before the long work.
  for (const std::string& theName : {theResult.mTreeName, theResult.mBootName, theResult.mSvgName}) {
    if (!theName.empty()) theFiles.Refuse(theName);
  }

  if (iSettings.mNumBootstraps == 0) {
    theResult.mTree = BuildTree(iTerms, iContext, iSettings, [](std::size_t, const PhyloTree&) {});
  } else {
    // Opened ahead of BuildTree because the callback writes to it during the bootstrapping, one
    // line per replicate, without keeping the trees in memory.
    std::ofstream& theBoot = theFiles.Open(theResult.mBootName);
    theResult.mTree = BuildTree(iTerms, iContext, iSettings, [&](std::size_t, const PhyloTree& iTree) {
      theBoot << NewickText(iTree, iSettings.mNames) << '\n';
    });
    theFiles.Close(theResult.mBootName);
  }
  // The tree is written only after BuildTree returns, so its text includes the supports.
  theFiles.Open(theResult.mTreeName) << NewickText(theResult.mTree, iSettings.mNames) << '\n';
  theFiles.Close(theResult.mTreeName);

  if (iSettings.mDoFigure) {
    ReportStage(iContext, "Drawing the tree");
    TreeFigure theFigure;
    // Any algorithm other than kUpgma is titled "Neighbour-joining", so a third algorithm would
    // need its own case here. With 100 bootstraps the title ends in ", support of 100 bootstraps".
    theFigure.mTitle = std::string(iSettings.mTree.mAlgorithm == TreeAlgorithm::kUpgma ? "UPGMA" : "Neighbour-joining") +
                       " tree, " + MethodKeyword(iSettings.mDistance.mMethod) + " distance";
    if (iSettings.mNumBootstraps > 0) {
      theFigure.mTitle += ", support of " + std::to_string(iSettings.mNumBootstraps) + " bootstraps";
    }
    theFigure.mSubtitle = iSettings.mSubtitle;
    theFigure.mNames = iSettings.mNames;
    theFigure.mUnitPops = iSettings.mUnitPops;
    theFigure.mPopNames = iSettings.mPopNames;
    theFiles.Open(theResult.mSvgName) << DrawTreeSvg(theResult.mTree, theFigure);
    theFiles.Close(theResult.mSvgName);
  }
  // Reached only once every requested output has been written and closed; an exception on the way
  // skips it.
  theFiles.Commit();
  return theResult;
}
