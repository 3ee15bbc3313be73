// The diversity run on packed data against the text table's run on the same
// data: the statistics files equal to the byte, with and without
// randomisations, haploid and diploid, missing data fixed and free,
// populations and linkage groups, any number of jobs.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ModelFixtures.h"
#include "snp/PackedDiversity.h"
#include "snp/PackedStats.h"
#include "snp/SnpTestData.h"

namespace {

// Filled by position in the case table below, so the order of the members matters. The inner
// braces hold isolates, loci, ploidy, missing rate, multi-allelic rate and seed.
struct RunCase {
  SnpTableShape mShape;
  long mNumRandomizations = 0;
  std::vector<int> mPops;      // sizes; empty: one population
  std::vector<int> mLinkages;  // sizes; empty: one group a locus
  bool mIsMissingFixed = false;
};

// Builds a fresh model on each call, because a run moves the model's random generator on: two runs
// can be compared only when each starts from its own model with the same seed.
std::unique_ptr<TessarinModel> LoadCase(const RunCase& iCase) {
  auto theModel = LoadModel(SnpTableText(MakeSnpAlleles(iCase.mShape), iCase.mShape.mPloidy));
  if (!iCase.mPops.empty()) theModel->mPops.SetParts(iCase.mPops);
  if (!iCase.mLinkages.empty()) theModel->mLinkages.SetParts(iCase.mLinkages);
  if (iCase.mIsMissingFixed) theModel->mDoMissingShuffle = kMissing_Fixed;
  theModel->SetSeed(4242);
  return theModel;
}

// The generator's final state is kept beside the texts, since it can show that two runs drew
// differently even where the printed statistics agree.
struct RunOutput {
  std::string mStats;
  std::string mConsole;
  long mFinalState = 0;
};

RunOutput TextRun(const RunCase& iCase) {
  std::ostringstream theConsole;
  auto theModel = LoadCase(iCase);
  theModel->SetConsole(theConsole);
  std::ostringstream theStats;
  std::ostringstream theUnused;
  theModel->CalcDiversity(false, iCase.mNumRandomizations, false, theStats, theUnused, theUnused);
  return {theStats.str(), theConsole.str(), theModel->Rng().GetState()};
}

// Data, settings and generator come from one loaded model, so this run starts where TextRun does.
// The number of randomisations is set by hand because TextRun passes it as an argument and does
// not store it in the model.
RunOutput PackedRun(const RunCase& iCase, unsigned int iNumJobs) {
  auto theModel = LoadCase(iCase);
  const PackedGenotypes theData = PackedGenotypes::FromModel(*theModel);
  PackedRunSettings theSettings = PackedSettingsOf(*theModel);
  theSettings.mNumRandomizations = iCase.mNumRandomizations;
  theSettings.mNumJobs = iNumJobs;
  std::ostringstream theConsole;
  std::ostringstream theNotes;
  std::ostringstream theStats;
  CalcPackedDiversity(theData, theSettings, theModel->Rng(), nullptr, theConsole, theNotes, theStats);
  // A PrCompat left out for its cost would write a note here. EXPECT, unlike ASSERT, may stand in
  // a function that returns a value.
  EXPECT_EQ(theNotes.str(), "");
  return {theStats.str(), theConsole.str(), theModel->Rng().GetState()};
}

}  // namespace

TEST(PackedDiversityTest, StatsFileEqualsTheTextTablesRun) {
  // Population sizes add up to the isolates and linkage group sizes to the loci: 15 + 25 = 40 and
  // 10 + 5 + 15 = 30 in the sixth case.
  const std::vector<RunCase> theCases = {
      {{12, 9, 1, 0.1, 0.2, 1}, 0, {}, {}, false},
      {{12, 9, 2, 0.1, 0.2, 2}, 0, {}, {}, false},
      {{40, 30, 1, 0.05, 0.1, 3}, 25, {}, {}, false},
      {{40, 30, 2, 0.05, 0.1, 4}, 25, {}, {}, false},
      {{40, 30, 2, 0.2, 0.1, 5}, 25, {}, {}, true},
      {{40, 30, 1, 0.2, 0.0, 6}, 20, {15, 25}, {10, 5, 15}, true},
      {{67, 70, 2, 0.1, 0.1, 7}, 12, {30, 1, 36}, {}, false},
      {{67, 70, 2, 0.3, 0.0, 8}, 12, {}, {70}, true},
      {{5, 2, 2, 0.0, 0.0, 9}, 10, {}, {}, false},  // two loci, few isolates
      {{6, 1, 1, 0.2, 0.0, 10}, 5, {}, {}, false},  // one locus: PrCompat and rBarD not numbers
      {{30, 40, 2, 0.0, 0.0, 11}, 15, {}, {}, false},  // no missing data
  };
  for (std::size_t c = 0; c < theCases.size(); ++c) {
    SCOPED_TRACE(testing::Message() << "case " << c);
    const RunOutput theText = TextRun(theCases[c]);
    for (const unsigned int theJobs : {1u, 3u}) {
      const RunOutput thePacked = PackedRun(theCases[c], theJobs);
      EXPECT_EQ(thePacked.mStats, theText.mStats);
      EXPECT_EQ(thePacked.mConsole, theText.mConsole);
      EXPECT_EQ(thePacked.mFinalState, theText.mFinalState);
    }
  }
}

// Clones: the grouping and Diver count pairs at distance 0, which a
// missing allele joins.
TEST(PackedDiversityTest, ClonesGroupAsInTheTextTable) {
  SnpTableShape theShape{25, 40, 2, 0.05, 0.1, 12};
  auto theAlleles = MakeSnpAlleles(theShape);
  // Rows 12 to 24 become copies of rows 0 to 3, which the loop does not overwrite: row 0 ends up
  // in the data five times, rows 1 to 3 four times each.
  for (std::size_t r = 12; r < 25; ++r) theAlleles[r] = theAlleles[r % 4];
  auto theModel = LoadModel(SnpTableText(theAlleles, 2));
  std::ostringstream theText;
  std::ostringstream theUnused;
  theModel->CalcDiversity(false, 0, false, theText, theUnused, theUnused);
  std::ostringstream thePacked;
  CalcPackedDiversity(PackedGenotypes::FromModel(*theModel), PackedSettingsOf(*theModel), theModel->Rng(), nullptr,
                      theUnused, theUnused, thePacked);
  EXPECT_EQ(thePacked.str(), theText.str());
}

TEST(PackedDiversityTest, PrCompatLeftOutWithANoteOnManyLoci) {
  // The expected answers fit a cost of 64-isolate words times pairs of loci against about 2·10^8:
  // 1000 isolates take 16 words, so 5000 loci give 16 x 5000²/2 = 2.0·10^8 and 5100 give
  // 2.08·10^8.
  EXPECT_TRUE(IsPrCompatAffordable(1000, 5000));
  EXPECT_FALSE(IsPrCompatAffordable(1000, 5100));
  EXPECT_FALSE(IsPrCompatAffordable(10000, 2000));
  // Each randomised replicate counts again: 200 isolates x 10,000 loci alone, not with 999 replicates.
  EXPECT_TRUE(IsPrCompatAffordable(200, 10000));
  EXPECT_FALSE(IsPrCompatAffordable(200, 10000, 1000));
  EXPECT_TRUE(IsPrCompatAffordable(200, 300, 1000));
  // 640 isolates (10 words) x 6,400 loci: 2.05·10^8.
  PackedGenotypes theData(640, 1);
  std::vector<int> theSite(640);
  for (std::size_t k = 0; k < 6400; ++k) {
    // Gives -1 (missing), 0 or 1. The r % 5 factor makes the pattern over isolates change from one
    // site to the next.
    for (std::size_t r = 0; r < theSite.size(); ++r) theSite[r] = static_cast<int>((r * 7 + k * (r % 5)) % 3) - 1;
    theData.AddSite("1", static_cast<long long>(k) + 1, theSite);
  }
  std::ostringstream theNotes;
  std::ostringstream theStats;
  std::ostringstream theConsole;
  yarl::RandomService theRng;
  const auto theSummary =
      CalcPackedDiversity(theData, DefaultPackedSettings(theData), theRng, nullptr, theConsole, theNotes, theStats);
  EXPECT_EQ(theSummary[kPrCompat].mObserved, "N/A");
  EXPECT_NE(theSummary[kIndAssoc].mObserved, "N/A");
  EXPECT_NE(theNotes.str().find("--windows"), std::string::npos);
}
