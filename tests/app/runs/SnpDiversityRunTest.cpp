// The SNP diversity run's files: the statistics file as the packed run
// writes it, the windows and samples tables, staged and committed together,
// and the figures drawn from them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/CliFigures.h"
#include "runs/SnpDiversityRun.h"
#include "snp/SnpTestData.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as empty text, so a missing result shows up as a failed
// comparison.
std::string ReadFile(const fs::path& iPath) {
  std::ifstream theIn(iPath);
  std::stringstream theText;
  theText << theIn.rdbuf();
  return theText.str();
}

}  // namespace

TEST(SnpDiversityRunTest, WritesStatsWindowsSamplesAndFigures) {
  const fs::path theDir = fs::temp_directory_path() /
                          ("tessarin-snp-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  // Clears what a run that stopped before the removal at the end may have left.
  fs::remove_all(theDir);
  fs::create_directories(theDir);
  SnpTableShape theShape{24, 30, 2, 0.1, 0.1, 4};
  const auto theRows = MakeSnpAlleles(theShape);
  PackedGenotypes theData(theRows.size(), 2);
  // One site at a time for all rows: row r has its two alleles at 2r and 2r+1. The source rows run
  // the other way, with site k at columns 2k and 2k+1, so for k = 3 and r = 1 columns 6 and 7 go
  // to entries 2 and 3.
  std::vector<int> theSite(theRows.size() * 2);
  for (std::size_t k = 0; k < 30; ++k) {
    for (std::size_t r = 0; r < theRows.size(); ++r) {
      theSite[2 * r] = theRows[r][2 * k];
      theSite[2 * r + 1] = theRows[r][2 * k + 1];
    }
    // Sites 0 to 19 lie on chr1 at positions 1, 101, up to 1901; sites 20 to 29 start again at 1
    // on chr2 and end at 901.
    theData.AddSite(k < 20 ? "chr1" : "chr2", 100 * (static_cast<long long>(k) % 20) + 1, theSite);
  }
  RunContext theContext;
  // The test never writes x.vcf, since the genotypes are passed in memory. The path supplies the
  // base from which names such as x.stats are formed.
  theContext.mDataPath = (theDir / "x.vcf").string();
  theContext.mOutputBase = theContext.mDataPath;
  theContext.mIsStaged = true;
  theContext.mSeed = 11;
  SnpDiversitySettings theRun;
  theRun.mNumRandomizations = 9;
  theRun.mWindows = {500, 250};
  theRun.mSampleLoci = 10;
  theRun.mNumSamplings = 20;
  theRun.mDoFigures = true;
  theRun.mSubtitle = "x.vcf";
  std::ostringstream theNotes;
  RunResult theResult = RunSnpDiversity(theData, DefaultPackedSettings(theData), theContext, theRun, nullptr, theNotes);
  WriteResultFigures(theRun.mSubtitle, theContext, theResult, theNotes);

  std::vector<std::string> theKinds;
  // The kinds are compared as a vector, so their order counts as well as their presence.
  for (const auto& [theKind, theName] : theResult.mFiles) {
    theKinds.push_back(theKind);
    EXPECT_TRUE(fs::exists(theName)) << theName;
  }
  EXPECT_EQ(theKinds, (std::vector<std::string>{"stats", "windows", "samples", "figure-IndAssoc", "figure-rBarD",
                                                "figure-rBarS", "figure-windows", "figure-samples"}));
  EXPECT_NE(ReadFile(theDir / "x.windows.svg").find("<svg"), std::string::npos);
  EXPECT_NE(ReadFile(theDir / "x.samples.svg").find("<svg"), std::string::npos);

  // The reference run uses the same data, seed 11 and 9 randomizations. Both places must change
  // together, or the statistics text no longer matches character for character.
  PackedRunSettings theSettings = DefaultPackedSettings(theData);
  theSettings.mNumRandomizations = 9;
  yarl::RandomService theRng;
  theRng.SetSeed(11);
  std::ostringstream theStats;
  std::ostringstream theUnused;
  CalcPackedDiversity(theData, theSettings, theRng, nullptr, theUnused, theUnused, theStats);
  EXPECT_EQ(ReadFile(theDir / "x.stats"), theStats.str());
  const std::string theSamples = ReadFile(theDir / "x.samples");
  // Row 1 must follow the header directly, and a row 20 must exist because mNumSamplings is 20.
  EXPECT_NE(theSamples.find("sampling\tIndAssoc\trBarD\n1\t"), std::string::npos);
  EXPECT_NE(theSamples.find("\n20\t"), std::string::npos);
  fs::remove_all(theDir);
}
