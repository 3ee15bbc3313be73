#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ModelFixtures.h"
#include "clonality/ClonalitySummary.h"
#include "clonality/SummaryTable.h"
#include "clones/CloneCalling.h"
#include "clones/Lineages.h"
#include "distance/GenotypeNetwork.h"

namespace {

// Five isolates at three loci:
//   1: 1 1 1
//   2: 1 1 ?   differs from 1 only where it is missing (diss 0)
//   3: 1 1 1   isolate 1's genotype
//   4: 1 2 2   2 loci from 1
//   5: 2 2 2   1 locus from 4, 3 from 1
const char* const kFive = "1\t1\t1\n1\t1\t?\n1\t1\t1\n1\t2\t2\n2\t2\t2\n";

LineageSettings Settings(double iThreshold, Linkage iLinkage) { return {iThreshold, iLinkage, {}}; }

TEST(LineagesTest, GenotypesAreIdenticalCellsAndLineagesMergeUpToTheThreshold) {
  const auto theModel = LoadModel(kFive);
  const GenotypeGroups theGenotypes = GroupGenotypes(*theModel);
  EXPECT_EQ(theGenotypes.mOfRow, (std::vector<unsigned int>{0, 1, 0, 2, 3}));
  EXPECT_EQ(theGenotypes.mFirstRows, (std::vector<unsigned int>{0, 1, 3, 4}));
  struct Case {
    double mThreshold;
    Linkage mLinkage;
    std::vector<unsigned int> mLineages;
  };
  const Case kCases[] = {
      // diss 0: the missing cell matches, so isolates 1 to 3 are one lineage.
      {0.0, Linkage::kFarthest, {0, 0, 0, 1, 2}},
      {0.99, Linkage::kFarthest, {0, 0, 0, 1, 2}},
      {1.0, Linkage::kFarthest, {0, 0, 0, 1, 1}},
      // Farthest: {1,2,3} to {4,5} is 3 at the most; nearest: 2.
      {2.0, Linkage::kFarthest, {0, 0, 0, 1, 1}},
      {2.0, Linkage::kNearest, {0, 0, 0, 0, 0}},
      // Average: (2 + 1 + 3 + 2) / 4 = 2 from genotypes {1 1 1, 1 1 ?} to {1 2 2, 2 2 2}.
      {2.0, Linkage::kAverage, {0, 0, 0, 0, 0}},
      {1.99, Linkage::kAverage, {0, 0, 0, 1, 1}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << LinkageKeyword(c.mLinkage) << " " << c.mThreshold);
    EXPECT_EQ(LineagesOfRows(*theModel, Settings(c.mThreshold, c.mLinkage)), c.mLineages);
  }
}

// The summary counts lineages when given them, genotypes otherwise; clone
// correction keeps one isolate per lineage; the network has a node per lineage.
TEST(LineagesTest, TakeThePlaceOfGenotypes) {
  const auto theModel = LoadModel(kFive);
  theModel->mPops.SetParts({3, 2});
  const std::vector<unsigned int> theLineages = LineagesOfRows(*theModel, Settings(1.0, Linkage::kFarthest));

  SummarySettings theSettings;
  const ClonalitySummary theGenotypes = SummarizeClonality(*theModel, theSettings);
  EXPECT_EQ(theGenotypes.mRows[0].mNumGenotypes, 2);
  EXPECT_EQ(theGenotypes.mRows[2].mNumGenotypes, 4);
  EXPECT_EQ(SummaryCells(theGenotypes)[0][2], "MLG");
  theSettings.mLineageOfRow = theLineages;
  const ClonalitySummary theSummary = SummarizeClonality(*theModel, theSettings);
  EXPECT_EQ(theSummary.mRows[0].mNumGenotypes, 1);
  EXPECT_EQ(theSummary.mRows[1].mNumGenotypes, 1);
  EXPECT_EQ(theSummary.mRows[2].mNumGenotypes, 2);
  EXPECT_EQ(SummaryCells(theSummary)[0][2], "MLL");

  const GenotypeNetwork theNetwork = BuildGenotypeNetwork(*theModel, {}, theLineages);
  ASSERT_EQ(theNetwork.mNodes.size(), 2u);
  EXPECT_EQ(theNetwork.mNodes[0].mRows, (std::vector<unsigned int>{0, 1, 2}));
  EXPECT_EQ(theNetwork.mNodes[1].mPopCounts, (std::vector<int>{0, 2}));

  EXPECT_EQ(theModel->CloneCorrect(theLineages, "multilocus lineage"), (std::vector<unsigned int>{0, 3}));
  std::ostringstream theReport;
  theModel->PrintSettings(theReport);
  EXPECT_NE(theReport.str().find("kept 2 of 5 isolates (the first of each multilocus lineage in each population)"),
            std::string::npos);
}

TEST(LineagesTest, ClonesFileLaysOutTheTables) {
  const auto theModel = LoadModel(kFive);
  CloneCallSettings theSettings;
  theSettings.mThreshold = 1.0;
  theSettings.mPgen = PgenSettings{};
  const CloneCalling theCalling = CallClones(*theModel, theSettings);
  EXPECT_EQ(theCalling.mNumLineages, 2u);
  // diss between the genotypes 1 1 1, 1 1 ?, 1 2 2, 2 2 2: 0, 2, 3 from the
  // first; 1, 2 from the second; 1 between the last two.
  EXPECT_EQ(MergesOf(theCalling, Linkage::kFarthest), (std::vector<double>{0, 1, 3}));
  EXPECT_EQ(MergesOf(theCalling, Linkage::kNearest), (std::vector<double>{0, 1, 1}));
  std::ostringstream theFile;
  WriteClonesFile(theFile, OpeningOf(*theModel), theModel->mPops, theCalling, theSettings, {"a", "b", "c", "d", "e"},
                  {"P"});
  const std::string theText = theFile.str();
  // Isolate a: allele frequencies 4/5, 3/5 and 1/2 (of the four typed):
  // pgen 0.24, psex 1 - 0.76^5 among five.
  EXPECT_NE(theText.find("\n---\n\nisolate\tpopulation\tMLG\tMLL\tlog.pgen\tpsex\n"
                         "a\tP\t1\t1\t-1.42712\t0.746447\n"
                         "b\tP\t2\t1\t"),
            std::string::npos);
  EXPECT_NE(theText.find("\ne\tP\t4\t2\t"), std::string::npos);
  EXPECT_NE(theText.find("\n\nalgorithm\tmerges\nfarthest\t0\t1\t3\naverage\t0\t1\t2\nnearest\t0\t1\t1\n\n"
                         "suggested\tfarthest\t0.5\nsuggested\taverage\t0.5\nsuggested\tnearest\t0.5\n"),
            std::string::npos);
  EXPECT_NE(theText.find("Threshold\t1\n"), std::string::npos);
}

}  // namespace
