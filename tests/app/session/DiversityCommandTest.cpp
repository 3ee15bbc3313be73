// The command "Calc. genotypic diversity & linkage disequilibrium" driven
// through its dialogue: closing lines, file names and refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "CommandSession.h"
#include "session/TessarinApp.h"

namespace fs = std::filesystem;

namespace {

using DiversityCommandTest = CommandSession;

// Five isolates at three loci, one per line with tabs between fields. No two lines are alike.
const char* const kData = "1\t1\t2\n1\t2\t2\n2\t2\t1\n2\t1\t1\n1\t1\t1\n";

}  // namespace

TEST_F(DiversityCommandTest, ClosingLineNamesTheFilesWritten) {
  // The answers go in the order of the questions: pairwise statistics, randomized datasets, PAUP
  // file. The number of randomizations is asked only after a yes to the second question, so only
  // the last case has a fourth answer.
  struct Case {
    const char* mAnswers;
    const char* mLastLine;
  };
  const Case kCases[] = {
      {"n\nn\nn\n", "Finished. Results saved in pop.stats."},
      {"n\nn\ny\n", "Finished. Results saved in pop.stats and pop.paup."},
      {"y\nn\nn\n", "Finished. Results saved in pop.stats and pop.pairs."},
      {"y\ny\n3\ny\n", "Finished. Results saved in pop.stats, pop.paup and pop.pairs."},
  };
  for (const Case& theCase : kCases) {
    RunCommand("pop.txt", kData, kCmd_CalcDiversity, theCase.mAnswers);
    EXPECT_EQ(LastLine(), theCase.mLastLine) << mErr.str();
    EXPECT_EQ(mErr.str(), "");
  }
  // Checked once after the loop. The last case asks for all three files.
  EXPECT_TRUE(fs::exists("pop.stats"));
  EXPECT_TRUE(fs::exists("pop.paup"));
  EXPECT_TRUE(fs::exists("pop.pairs"));
}

TEST_F(DiversityCommandTest, DialogueTextsAndProgress) {
  // The 0 is refused and the same question comes again, so the count question is expected twice
  // before the 2 is taken.
  RunCommand("pop.txt", kData, kCmd_CalcDiversity, "y\ny\n0\n2\nn\n");
  const std::string theExpected =
      "\n" +
      Question("Calculate pairwise statistics? [yn]") + Question("Generate & analyse randomized datasets? [yn]") +
      Question("Number of randomizations? [1+]") + Question("Number of randomizations? [1+]") +
      Question("Save dataset to PAUP file? [yn]") +
      "\n"
      "Initialising output files ...\n"
      "Calculating stats ...\n"
      "Finished. Results saved in pop.stats and pop.pairs.\n";
  EXPECT_EQ(mOut.str(), theExpected);
  EXPECT_EQ(mErr.str(), "Error: That's below the possible range!\n");
}

TEST_F(DiversityCommandTest, FolderPartOfTheNameIsKept) {
  // The only dot is in the folder name. Cutting the path at its last dot without regard to the
  // slash would give d.stats, which the last check rules out.
  RunCommand("d.x/pop", kData, kCmd_CalcDiversity, "n\nn\nn\n");
  EXPECT_EQ(LastLine(), "Finished. Results saved in d.x/pop.stats.");
  EXPECT_TRUE(fs::exists("d.x/pop.stats"));
  EXPECT_FALSE(fs::exists("d.stats"));
}

TEST_F(DiversityCommandTest, LongNamesAreKeptWhole) {
  const std::string theLongName = std::string(40, 'a') + ".txt";
  RunCommand("deep.dir/" + theLongName, kData, kCmd_CalcDiversity, "n\nn\nn\n");
  const std::string theStats = "deep.dir/" + std::string(40, 'a') + ".stats";
  EXPECT_EQ(LastLine(), "Finished. Results saved in " + theStats + ".");
  EXPECT_TRUE(fs::exists(theStats));
}

TEST_F(DiversityCommandTest, TheDataFileIsNeverOverwritten) {
  // The statistics file takes the data file's name with .stats as its ending, which here is the
  // data file itself. Pairwise statistics are asked for too, so a missing pop.pairs shows that the
  // refusal comes before any output.
  RunCommand("pop.stats", kData, kCmd_CalcDiversity, "y\nn\nn\n");
  EXPECT_EQ(ReadFile("pop.stats"), kData);
  EXPECT_FALSE(fs::exists("pop.pairs")) << "nothing is written before the refusal";
  EXPECT_NE(mErr.str().find("would replace the data file"), std::string::npos) << mErr.str();
  EXPECT_EQ(mOut.str().find("Finished."), std::string::npos);
}

TEST_F(DiversityCommandTest, TooManyDiplotypesGivesTheAdvice) {
  // 53 distinct diplotypes at one locus: 1/1 .. 53/53.
  std::string theData;
  // Each line adds one new diplotype at the first locus, while the second locus is 1/1 throughout.
  // The total of 53 is one above the limit of 52.
  for (int i = 1; i <= 53; ++i) theData += std::to_string(i) + "/" + std::to_string(i) + "\t1/1\n";
  RunCommand("dip.txt", theData, kCmd_CalcDiversity, "n\nn\ny\n");
  EXPECT_EQ(mErr.str(), "Error: More than 52 diplotypes!\n");
  // The error goes to the error stream, but the advice is the last line of normal output.
  EXPECT_EQ(LastLine(), "Recode your data so there are fewer diplotypes");
  EXPECT_EQ(mOut.str().find("Finished."), std::string::npos);
}
