// The command "Calc. genotypic diversity & linkage disequilibrium" driven
// through its dialogue: closing lines, file names and refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "TessarinApp.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a folder named after it as the working folder, so the relative names in the
// tests land there. RunSession plays a scripted dialogue, and the tests then check mOut, mErr and
// the files left behind.
class DiversityCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mOldDir = fs::current_path();
    mDir = fs::temp_directory_path() /
           (std::string("tessarin-div-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run may have left, so that the checks for existing files see only
    // this test's output.
    fs::remove_all(mDir);
    fs::create_directories(mDir);
    fs::current_path(mDir);
  }
  void TearDown() override {
    // Leaves the folder before deleting it, so the process doesn't stay in a removed working
    // folder.
    fs::current_path(mOldDir);
    fs::remove_all(mDir);
  }

  static void WriteFile(const std::string& iName, const std::string& iText) {
    if (fs::path(iName).has_parent_path()) fs::create_directories(fs::path(iName).parent_path());
    std::ofstream(iName, std::ios::binary) << iText;
  }

  static std::string ReadFile(const std::string& iName) {
    std::ifstream theIn(iName, std::ios::binary);
    std::stringstream theText;
    theText << theIn.rdbuf();
    return theText.str();
  }

  // Loads iDataName, then answers the diversity questions with iAnswers.
  void RunSession(const std::string& iDataName, const std::string& iAnswers) {
    // The first input line answers the open command's question for a file; the rest is left for
    // the diversity command.
    std::istringstream theIn(iDataName + "\n" + iAnswers);
    TessarinApp theApp(theIn, mOut, mErr);
    theApp.LoadMenu();
    theApp.ObeyCmd(kCmd_Open);
    ASSERT_NE(theApp.GetModel(), nullptr) << mErr.str();
    // Drops the output of loading, so mOut holds the diversity command's text alone. mErr is not
    // cleared here, so messages from loading count too.
    mOut.str("");
    theApp.ObeyCmd(kCmd_CalcDiversity);
  }

  std::string LastLine() const {
    std::string theText = mOut.str();
    if (!theText.empty() && theText.back() == '\n') theText.pop_back();
    // Without a line break rfind gives npos, and adding 1 wraps to 0, so the whole text is
    // returned.
    return theText.substr(theText.rfind('\n') + 1);
  }

  fs::path mOldDir;
  fs::path mDir;
  std::ostringstream mOut;
  std::ostringstream mErr;
};

// Five different rows of three tab-separated columns, each column holding both 1 and 2.
const char* const kData = "1\t1\t2\n1\t2\t2\n2\t2\t1\n2\t1\t1\n1\t1\t1\n";

}  // namespace

TEST_F(DiversityCommandTest, ClosingLineNamesTheFilesWritten) {
  struct Case {
    const char* mAnswers;
    const char* mLastLine;
  };
  // The answers are for pairwise statistics, randomizing and the PAUP file, in that order. A yes
  // to randomizing brings in one more question, hence the 3 in the last case.
  const Case kCases[] = {
      {"n\nn\nn\n", "Finished. Results saved in pop.stats."},
      {"n\nn\ny\n", "Finished. Results saved in pop.stats and pop.paup."},
      {"y\nn\nn\n", "Finished. Results saved in pop.stats and pop.pairs."},
      {"y\ny\n3\ny\n", "Finished. Results saved in pop.stats, pop.paup and pop.pairs."},
  };
  WriteFile("pop.txt", kData);
  for (const Case& theCase : kCases) {
    mOut.str("");
    // RunSession leaves mErr alone, so an error from one case would otherwise show up in the next.
    mErr.str("");
    RunSession("pop.txt", theCase.mAnswers);
    EXPECT_EQ(LastLine(), theCase.mLastLine) << mErr.str();
    EXPECT_EQ(mErr.str(), "");
  }
  // The cases share one folder, so the files of all four are there by now.
  EXPECT_TRUE(fs::exists("pop.stats"));
  EXPECT_TRUE(fs::exists("pop.paup"));
  EXPECT_TRUE(fs::exists("pop.pairs"));
}

TEST_F(DiversityCommandTest, DialogueTextsAndProgress) {
  WriteFile("pop.txt", kData);
  // The 0 is refused and the 2 accepted, which is why the question about the number appears twice
  // below and mErr gets one line.
  RunSession("pop.txt", "y\ny\n0\n2\nn\n");
  // Questions are padded to 60 columns: the first has 35 characters and gets 25 spaces. The
  // answers come from the input stream and are not echoed, so the questions run on in one line.
  const std::string theExpected =
      "\n" +
      std::string("Calculate pairwise statistics? [yn]").append(60 - 35, ' ') + ": " +
      std::string("Generate & analyse randomized datasets? [yn]").append(60 - 44, ' ') + ": " +
      std::string("Number of randomizations? [1+]").append(60 - 30, ' ') + ": " +
      std::string("Number of randomizations? [1+]").append(60 - 30, ' ') + ": " +
      std::string("Save dataset to PAUP file? [yn]").append(60 - 31, ' ') + ": " +
      "\n"
      "Initialising output files ...\n"
      "Calculating stats ...\n"
      "Finished. Results saved in pop.stats and pop.pairs.\n";
  EXPECT_EQ(mOut.str(), theExpected);
  EXPECT_EQ(mErr.str(), "Error: That's below the possible range!\n");
}

TEST_F(DiversityCommandTest, FolderPartOfTheNameIsKept) {
  WriteFile("d.x/pop", kData);
  // The only dot is in the folder's name. Cutting the whole path at that dot would give d.stats,
  // which the last check rules out.
  RunSession("d.x/pop", "n\nn\nn\n");
  EXPECT_EQ(LastLine(), "Finished. Results saved in d.x/pop.stats.");
  EXPECT_TRUE(fs::exists("d.x/pop.stats"));
  EXPECT_FALSE(fs::exists("d.stats"));
}

TEST_F(DiversityCommandTest, LongNamesAreCutInTheFileNameOnly) {
  const std::string theLongName = std::string(40, 'a') + ".txt";
  WriteFile("deep.dir/" + theLongName, kData);
  RunSession("deep.dir/" + theLongName, "n\nn\nn\n");
  // Of the 40 letters 25 are kept, while the folder is neither cut nor counted.
  const std::string theStats = "deep.dir/" + std::string(25, 'a') + ".stats";
  EXPECT_EQ(LastLine(), "Finished. Results saved in " + theStats + ".");
  EXPECT_TRUE(fs::exists(theStats));
}

TEST_F(DiversityCommandTest, TheDataFileIsNeverOverwritten) {
  WriteFile("pop.stats", kData);
  // The results for pop.stats would go to pop.stats, the data file itself. The yes asks for
  // pairwise statistics too, so a missing pop.pairs shows that the refusal came first.
  RunSession("pop.stats", "y\nn\nn\n");
  EXPECT_EQ(ReadFile("pop.stats"), kData);
  EXPECT_FALSE(fs::exists("pop.pairs")) << "nothing is written before the refusal";
  EXPECT_NE(mErr.str().find("would replace the data file"), std::string::npos) << mErr.str();
  EXPECT_EQ(mOut.str().find("Finished."), std::string::npos);
}

TEST_F(DiversityCommandTest, TooManyDiplotypesGivesTheAdvice) {
  // 53 distinct diplotypes at one locus: 1/1 .. 53/53.
  std::string theData;
  // 53 is one more than the 52 allowed. The second locus is 1/1 in every row, so only the first
  // goes over.
  for (int i = 1; i <= 53; ++i) theData += std::to_string(i) + "/" + std::to_string(i) + "\t1/1\n";
  WriteFile("dip.txt", theData);
  RunSession("dip.txt", "n\nn\ny\n");
  EXPECT_EQ(mErr.str(), "Error: More than 52 diplotypes!\n");
  // The error goes to mErr but the advice to mOut, where it takes the place of the closing line.
  EXPECT_EQ(LastLine(), "Recode your data so there are fewer diplotypes");
  EXPECT_EQ(mOut.str().find("Finished."), std::string::npos);
}
