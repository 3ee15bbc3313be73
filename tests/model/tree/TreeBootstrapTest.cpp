// The support of branches: counted from bootstrap trees written by hand
// (clades for rooted trees, splits for unrooted ones whatever their root),
// and bootstrapping the loci of generated data: B trees, in an order and
// with supports that do not depend on the number of jobs.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Error.h"
#include "ModelFixtures.h"
#include "RandomService.h"
#include "tree/NewickWriter.h"
#include "tree/TreeBootstrap.h"
#include "tree/TreeSplits.h"

namespace {

// A tree from nested joins of tips, e.g. Nest(4, {{0, 1}, {2, 3}, {4, 5}}): node 4
// joins 0 and 1, node 5 joins 2 and 3, node 6 joins 4 and 5; the last is the root.
PhyloTree Nest(std::size_t iNumUnits, const std::vector<std::vector<int>>& iJoins) {
  PhyloTree theTree = PhyloTree::Tips(iNumUnits);
  for (const std::vector<int>& theJoin : iJoins) {
    const int theNode = static_cast<int>(theTree.mNodes.size());
    theTree.mNodes.emplace_back();
    for (const int c : theJoin) theTree.Attach(theNode, c, 1.0);
    theTree.mRoot = theNode;
  }
  return theTree;
}

std::vector<std::string> Names(std::size_t n) {
  std::vector<std::string> theNames;
  for (std::size_t i = 0; i < n; ++i) theNames.push_back("u" + std::to_string(i));
  return theNames;
}

// Diploid microsatellite-like data, some cells missing, in three populations.
std::string GeneratedData(int iRows, int iCols, unsigned int iSeed) {
  std::mt19937 theRandom(iSeed);
  std::ostringstream theText;
  for (int r = 0; r < iRows; ++r) {
    for (int k = 0; k < iCols; ++k) {
      const auto theAllele = [&] { return std::to_string(100 + 2 * static_cast<int>(theRandom() % 6)); };
      theText << (k > 0 ? "\t" : "") << (theRandom() % 25 == 0 ? std::string("?/?") : theAllele() + "/" + theAllele());
    }
    theText << '\n';
  }
  return theText.str();
}

}  // namespace

TEST(TreeBootstrapTest, SupportCountsCladesOrSplits) {
  // The tree of the data ((u0,u1),(u2,u3)); one bootstrap tree the same, one ((u0,u2),(u1,u3)).
  const PhyloTree theData = Nest(4, {{0, 1}, {2, 3}, {4, 5}});
  const PhyloTree theOther = Nest(4, {{0, 2}, {1, 3}, {4, 5}});
  SupportTally theClades(theData, true);
  theClades.Add(theData);
  theClades.Add(theOther);
  PhyloTree theLabelled = theData;
  theClades.Label(theLabelled);
  EXPECT_EQ(NewickText(theLabelled, Names(4)), "((u0:1,u1:1)50:1,(u2:1,u3:1)50:1);");

  // Unrooted: the split u0 u1 | u2 u3 of five units is held by a tree rooted
  // elsewhere (((u0,u1),u2),(u3,u4)), and by ((u1,u0),(u2,u3),u4); u2 u3 |
  // u0 u1 u4 only by the second.
  const PhyloTree theFive = Nest(5, {{0, 1}, {5, 4}, {6, 2, 3}});
  SupportTally theSplits(theFive, false);
  theSplits.Add(Nest(5, {{0, 1}, {5, 2}, {3, 4}, {6, 7}}));
  theSplits.Add(Nest(5, {{1, 0}, {2, 3}, {5, 6, 4}}));
  theSplits.Add(theFive);
  PhyloTree theFiveLabelled = theFive;
  theSplits.Label(theFiveLabelled);
  // u0 u1 | u2 u3 u4: 3 of 3; u0 u1 u4 | u2 u3: 2 of 3 (67).
  EXPECT_EQ(NewickText(theFiveLabelled, Names(5)), "(((u0:1,u1:1)100:1,u4:1)67:1,u2:1,u3:1);");
}

TEST(TreeBootstrapTest, SameTreesForAnyNumberOfJobs) {
  const auto theModel = LoadModel(GeneratedData(23, 9, 3u));
  const LocusDistanceTerms theTerms = IsolateDistanceTerms(*theModel, {DistanceMethod::kBruvo, std::vector<double>(9, 2.0)});
  for (const TreeAlgorithm theAlgorithm : {TreeAlgorithm::kUpgma, TreeAlgorithm::kNj}) {
    std::vector<std::string> theRuns;
    for (const unsigned int theJobs : {1u, 3u}) {
      BootstrapSettings theSettings{{theAlgorithm, false}, 37, theJobs, "bruvo", Names(23)};
      yarl::RandomService theRng;
      theRng.SetSeed(12345);
      std::string theTrees;
      std::size_t theNext = 0;
      BootstrapTrees(theTerms, theSettings, theRng, [&](std::size_t r, const PhyloTree& iTree) {
        EXPECT_EQ(r, theNext++);
        theTrees += NewickText(iTree, Names(23)) + "\n";
      });
      EXPECT_EQ(theNext, 37u);
      theRuns.push_back(theTrees);
    }
    EXPECT_EQ(theRuns[0], theRuns[1]) << AlgorithmKeyword(theAlgorithm);
  }
}

TEST(TreeBootstrapTest, UndefinedDistancesInAReplicateNameTheUnits) {
  // u0 and u1 share only the first locus; a replicate without it has no distance for them.
  const auto theModel = LoadModel("100/102\t?/?\t?/?\n100/100\t?/?\t?/?\n102/102\t100/100\t104/104\n");
  const LocusDistanceTerms theTerms = IsolateDistanceTerms(*theModel, {DistanceMethod::kPrevosti, {}});
  BootstrapSettings theSettings{{TreeAlgorithm::kUpgma, false}, 20, 1, "prevosti", Names(3)};
  yarl::RandomService theRng;
  theRng.SetSeed(7);
  try {
    BootstrapTrees(theTerms, theSettings, theRng, [](std::size_t, const PhyloTree&) {});
    FAIL() << "no error";
  } catch (const yarl::Error& theError) {
    EXPECT_NE(std::string(theError.what()).find("distance between 'u0' and 'u1' is NaN"), std::string::npos)
        << theError.what();
  }
}
