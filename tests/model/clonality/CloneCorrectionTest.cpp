#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ModelFixtures.h"
#include "data/TessarinModel.h"

namespace {

struct CloneCase {
  const char* name;
  const char* data;
  std::vector<int> popSizes;                   // before; empty: one population
  std::vector<std::vector<std::string>> kept;  // the cells left
  std::vector<std::pair<int, int>> keptPops;   // the populations left
};

const CloneCase kCloneCases[] = {
    // "?" and "-" are both missing: rows 1 and 3 are one genotype; a missing
    // cell is no genotype's present allele, so rows 2 and 4 stay apart from 1.
    {"missing cells", "1\t?\n1\t2\n1\t-\n?\t?\n1\t2\n", {}, {{"1", "?"}, {"1", "2"}, {"?", "?"}}, {{0, 2}}},
    // Two isolates of one genotype in different populations both stay.
    {"per population",
     "1\t1\n1\t1\n2\t2\n1\t1\n2\t2\n2\t2\n",
     {3, 3},
     {{"1", "1"}, {"2", "2"}, {"1", "1"}, {"2", "2"}},
     {{0, 1}, {2, 3}}},
    // A population of clones keeps one isolate.
    {"a population of clones", "1\t1\n1\t1\n1\t1\n2\t3\n", {3, 1}, {{"1", "1"}, {"2", "3"}}, {{0, 0}, {1, 1}}},
    // Diploid: the order of the alleles does not matter; a cell with one
    // missing allele is missing, equal to any missing cell.
    {"diploid",
     "1/2\t3/3\n2/1\t3/3\n1/?\t3/3\n?/?\t3/3\n1/2\t3/4\n",
     {},
     {{"1/2", "3/3"}, {"1/?", "3/3"}, {"1/2", "3/4"}},
     {{0, 2}}},
    // Nothing repeated: nothing removed.
    {"all distinct", "1\t1\n1\t2\n2\t1\n", {}, {{"1", "1"}, {"1", "2"}, {"2", "1"}}, {{0, 2}}},
};

TEST(CloneCorrectionTest, KeepsFirstIsolateOfEachGenotypePerPopulation) {
  for (const CloneCase& c : kCloneCases) {
    SCOPED_TRACE(c.name);
    const auto theModel = LoadModel(c.data);
    if (!c.popSizes.empty()) theModel->mPops.SetParts(c.popSizes);
    theModel->CloneCorrect();
    EXPECT_EQ(CellTexts(*theModel), c.kept);
    EXPECT_EQ(PartsOf(theModel->mPops), c.keptPops);
    EXPECT_EQ(theModel->GetNumPairsIsolates(), c.kept.size() * (c.kept.size() - 1) / 2);
    EXPECT_TRUE(theModel->IsCloneCorrected());
  }
}

// Linkage groups stay as they were; the settings report gains one line with
// the counts, and a second correction still counts from the isolates loaded.
TEST(CloneCorrectionTest, SettingsReportTellsWhatWasKept) {
  const auto theModel = LoadModel("1\t1\t1\n1\t1\t1\n2\t2\t2\n2\t2\t2\n2\t2\t2\n");
  theModel->mLinkages.SetParts({2, 1});
  std::ostringstream theBefore;
  theModel->PrintSettings(theBefore);
  EXPECT_EQ(theBefore.str(),
            "There are 2 linkage groups: 1-2 3 \n"
            "There is 1 population: 1-5 \n"
            "All datapoints included.\n");
  theModel->CloneCorrect();
  theModel->CloneCorrect();
  std::ostringstream theAfter;
  theModel->PrintSettings(theAfter);
  EXPECT_EQ(theAfter.str(),
            "There are 2 linkage groups: 1-2 3 \n"
            "There is 1 population: 1-2 \n"
            "All datapoints included.\n"
            "Clone corrected: kept 2 of 5 isolates (the first of each multilocus genotype in each population).\n");
  // Including all data again brings back the isolates as loaded.
  theModel->IncludeAllData();
  EXPECT_FALSE(theModel->IsCloneCorrected());
  EXPECT_EQ(theModel->GetNumRows(), 5u);
}

// The copy of a run of isolates is a model of one population, with the
// same linkage groups and missing-data settings.
TEST(CloneCorrectionTest, CopyIsolates) {
  const auto theModel = LoadModel("1\t1\t1\n1\t2\t1\n2\t?\t2\n2\t2\t2\n");
  theModel->mLinkages.SetParts({1, 2});
  theModel->mPops.SetParts({1, 3});
  theModel->mDoMissingShuffle = kMissing_Fixed;
  const auto theCopy = theModel->CopyIsolates(1, 2, 42);
  EXPECT_EQ(CellTexts(*theCopy), (std::vector<std::vector<std::string>>{{"1", "2", "1"}, {"2", "?", "2"}}));
  EXPECT_EQ(PartsOf(theCopy->mPops), (std::vector<std::pair<int, int>>{{0, 1}}));
  EXPECT_EQ(PartsOf(theCopy->mLinkages), PartsOf(theModel->mLinkages));
  EXPECT_EQ(theCopy->mDoMissingShuffle, kMissing_Fixed);
  EXPECT_EQ(theCopy->GetNumPairsIsolates(), 1u);
  EXPECT_EQ(theCopy->Rng().GetState(), 42);
  EXPECT_EQ(theCopy->GetDataName(), theModel->GetDataName());
}

}  // namespace
