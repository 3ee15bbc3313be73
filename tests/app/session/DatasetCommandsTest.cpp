// The dataset commands driven through their dialogue: open a data file,
// linkage groups, populations, the missing-data sub-menu and printing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "session/TessarinApp.h"

namespace fs = std::filesystem;

namespace {

// A question as printed: the prompt left-adjusted in 60 columns, then ": ".
std::string Question(const std::string& iPrompt) { return iPrompt + std::string(60 - iPrompt.size(), ' ') + ": "; }

// Question computes its padding as an unsigned 60 minus the length, so a prompt may have at most
// 60 characters.
const std::string kCommandQuestion = Question("What is your command?");

// A haploid table of iNumRows isolates by iNumCols loci, all alleles present.
std::string HaploidData(int iNumRows, int iNumCols) {
  std::string theText;
  for (int i = 0; i < iNumRows; ++i) {
    // Cell (i, j) holds (i + j) % 3, so a table of 3 by 2 has the rows 0 1, 1 2 and 2 0. Tabs
    // separate the cells and the last one of a row ends the line.
    for (int j = 0; j < iNumCols; ++j) theText += std::to_string((i + j) % 3) + (j + 1 < iNumCols ? "\t" : "\n");
  }
  return theText;
}

// The runs of a grouping as (first, last) pairs.
std::vector<std::pair<int, int>> Runs(const Partition& iGrouping) {
  std::vector<std::pair<int, int>> theRuns;
  for (int k = 0; k < iGrouping.GetNumParts(); ++k) {
    int theFrom = 0;
    int theTo = 0;
    // Both bounds are zero-based and inclusive: a group of one element at index 2 comes out as {2,
    // 2}.
    iGrouping.GetBounds(k, theFrom, theTo);
    theRuns.emplace_back(theFrom, theTo);
  }
  return theRuns;
}

class DatasetCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run at the same time in separate folders.
    mDir = fs::temp_directory_path() /
           (std::string("tessarin-dataset-") + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(mDir);
    fs::create_directories(mDir);
  }
  void TearDown() override { fs::remove_all(mDir); }

  std::string WriteData(const std::string& iName, const std::string& iText) {
    const std::string thePath = (mDir / iName).string();
    // Binary mode keeps line ends as given. The temporary stream closes at the end of this
    // statement, so the file is complete before its path is returned.
    std::ofstream(thePath, std::ios::binary) << iText;
    return thePath;
  }

  // Starts an application whose input is iAnswers; when iData is given it is
  // loaded first and the output of the loading is discarded.
  TessarinApp& Start(const std::string& iData, const std::string& iAnswers) {
    std::string theInput = iAnswers;
    // The path comes first because the open command below reads the first line as its file name;
    // the remaining lines are left for the command under test.
    if (!iData.empty()) theInput = WriteData("pop.txt", iData) + "\n" + iAnswers;
    // An earlier case may have left the stream at its end, and str() replaces the text without
    // resetting that state.
    mIn.clear();
    mIn.str(theInput);
    // Each call replaces the application, so a reference returned by an earlier Start must not be
    // used afterwards.
    mApp = std::make_unique<TessarinApp>(mIn, mOut, mErr);
    mApp->LoadMenu();
    if (!iData.empty()) {
      mApp->ObeyCmd(kCmd_Open);
      EXPECT_NE(mApp->GetModel(), nullptr) << mErr.str();
      // Only the normal output is dropped. Messages in mErr stay, so a test that expects mErr to
      // be empty also covers the loading. Without iData nothing is cleared here, and the caller
      // has to reset mOut itself.
      mOut.str("");
    }
    return *mApp;
  }

  fs::path mDir;
  std::istringstream mIn;
  std::ostringstream mOut;
  std::ostringstream mErr;
  // Declared after the streams so that it is destroyed before them, since it was constructed on
  // them.
  std::unique_ptr<TessarinApp> mApp;
};

const std::string kFileQuestion = "\n" + Question("What is the name of the input data file?");

TEST_F(DatasetCommandsTest, OpenReportsPloidyAndDimensions) {
  struct Case {
    const char* mData;
    const char* mMessage;
  };
  // A slash between alleles makes the table diploid, and "?/4" shows that one allele of a pair may
  // be missing. Letters, "?" and "-" are accepted in haploid cells, and a single cell is a valid
  // dataset.
  const Case kCases[] = {
      {"A\t1\nB\t?\na1\t-\n", "Data loaded successfully (haploid, 2 loci, 3 isolates)\n"},
      {"1/2\t3/4\t5/5\n2/2\t?/4\t5/6\n", "Data loaded successfully (diploid, 3 loci, 2 isolates)\n"},
      {"7\n", "Data loaded successfully (haploid, 1 loci, 1 isolates)\n"},
  };
  for (const Case& theCase : kCases) {
    SCOPED_TRACE(theCase.mData);
    const std::string thePath = WriteData("data.txt", theCase.mData);
    mOut.str("");
    // The blanks around the path belong to the typed answer; the stored name is expected without
    // them.
    TessarinApp& theApp = Start("", "  " + thePath + " \n");
    theApp.ObeyCmd(kCmd_Open);
    EXPECT_EQ(mOut.str(), kFileQuestion + theCase.mMessage);
    EXPECT_EQ(mErr.str(), "");
    EXPECT_EQ(theApp.GetDataFilePath(), thePath);  // trimmed
    ASSERT_NE(theApp.GetModel(), nullptr);
    EXPECT_EQ(theApp.GetModel()->GetDataName(), thePath);
  }
}

TEST_F(DatasetCommandsTest, EmptyAnswerKeepsTheDatasetAndItsFileName) {
  TessarinApp& theApp = Start(HaploidData(3, 2), "\n");
  // Kept to compare addresses: the same pointer after the command means the dataset was neither
  // dropped nor loaded again.
  const TessarinModel* theModel = theApp.GetModel();
  const std::string thePath = theApp.GetDataFilePath();
  theApp.ObeyCmd(kCmd_Open);
  EXPECT_EQ(theApp.GetModel(), theModel);
  EXPECT_EQ(theApp.GetDataFilePath(), thePath);
  EXPECT_EQ(mOut.str(), kFileQuestion);
  EXPECT_EQ(mErr.str(), "");
}

TEST_F(DatasetCommandsTest, FailedOpenLeavesNoDataset) {
  fs::create_directories(mDir / "folder");
  const std::string kMissing = (mDir / "none.txt").string();
  const std::string kFolder = (mDir / "folder").string();
  // "#1" is the cell that cannot be read as an allele. The file has its own name because Start
  // writes pop.txt in the same folder.
  const std::string kBadData = WriteData("bad.txt", "1\t#1\n");
  // A Genepop header without individuals, named as Genepop: never read as a table.
  const std::string kNamedGenepop = WriteData("empty.gen", "Title\nLocA\nPop\n");
  struct Case {
    std::string mPath;
    std::string mErrors;
  };
  const Case kCases[] = {
      {kMissing, "Error: The datafile cannot be loaded!\nError: could not open file for I/O!\n"},
      {kFolder, "Error: The datafile cannot be loaded!\nError: could not open file for I/O!\n"},
      {kBadData, "Error: The datafile cannot be loaded!\nError: illegal allele!\n"},
      {kNamedGenepop,
       "Error: The datafile cannot be loaded!\nError: Genepop file, line 4: expected an individual after the Pop of line "
       "3!\n"},
  };
  for (const Case& theCase : kCases) {
    SCOPED_TRACE(theCase.mPath);
    mErr.str("");
    // A good 2 by 2 dataset is loaded first, so the null model below shows that a failed open
    // discards the earlier data instead of keeping it.
    TessarinApp& theApp = Start(HaploidData(2, 2), theCase.mPath + "\n");
    theApp.ObeyCmd(kCmd_Open);
    EXPECT_EQ(mErr.str(), theCase.mErrors);
    EXPECT_EQ(mOut.str(), kFileQuestion);
    EXPECT_EQ(theApp.GetModel(), nullptr);
    // The name is that of the file that failed, not of the dataset loaded before it.
    EXPECT_EQ(theApp.GetDataFilePath(), theCase.mPath);
    // With no dataset the print command must be unavailable.
    EXPECT_FALSE(theApp.UpdateCmd(kCmd_PrintDataSet));
  }
}

// Each row: the size of the table, the answers, the exact dialogue and the
// runs of the grouping that results.
struct GroupingCase {
  // Counts loci in the linkage test and isolates in the population test; the other dimension of
  // the table is fixed by each test.
  int mNumElements;
  const char* mAnswers;
  std::string mDialogue;
  std::vector<std::pair<int, int>> mRuns;
  // Empty by default, so only a case with a refused answer has to state its error text.
  std::string mErrors = "";
};

TEST_F(DatasetCommandsTest, LinkageGroups) {
  const std::string kCount4 = Question("Number of linkage groups? [2-4]");
  const std::string kCount5 = Question("Number of linkage groups? [2-5]");
  // The largest size offered leaves at least one locus for each later group: 5 loci in 3 groups
  // allow 1-3 for the first, and after an answer of 2 the second may take 1-2. When just one locus
  // per group is left, no question is asked, as with 4 loci, 3 groups and a first size of 2. The
  // last group takes the remainder. An answer outside the range, such as 1 for [2-2], gives an
  // error and the same question again.
  const GroupingCase kCases[] = {
      {4,
       "3\n2\n",
       "\n" + kCount4 + Question("Number of loci in group #1? [1-2]") + "Group (#2) contains 1 loci.\n" +
           "The final group (#3) contains 1 locus.\n",
       {{0, 1}, {2, 2}, {3, 3}}},
      {5,
       "3\n2\n2\n",
       "\n" + kCount5 + Question("Number of loci in group #1? [1-3]") + Question("Number of loci in group #2? [1-2]") +
           "The final group (#3) contains 1 locus.\n",
       {{0, 1}, {2, 3}, {4, 4}}},
      {5,
       "2\n1\n",
       "\n" + kCount5 + Question("Number of loci in group #1? [1-4]") + "The final group (#2) contains 4 loci.\n",
       {{0, 0}, {1, 4}}},
      {5, "5\n", "\n" + kCount5 + "All loci are in separate groups\n", {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}},
      {2,
       "1\n2\n",
       "\n" + Question("Number of linkage groups? [2-2]") + Question("Number of linkage groups? [2-2]") +
           "All loci are in separate groups\n",
       {{0, 0}, {1, 1}},
       "Error: That's outside the possible range!\n"},
      {1, "", "\nThere is a single loci in a single linkage group\n", {{0, 0}}},
  };
  for (const GroupingCase& theCase : kCases) {
    SCOPED_TRACE(theCase.mAnswers);
    mErr.str("");
    // Loci are columns, so the number of elements is the second dimension here.
    TessarinApp& theApp = Start(HaploidData(3, theCase.mNumElements), theCase.mAnswers);
    theApp.ObeyCmd(kCmd_DefLinkageGroups);
    EXPECT_EQ(mOut.str(), theCase.mDialogue);
    EXPECT_EQ(Runs(theApp.GetModel()->mLinkages), theCase.mRuns);
    // The three isolates must still form one population, as after loading.
    EXPECT_EQ(Runs(theApp.GetModel()->mPops), (std::vector<std::pair<int, int>>{{0, 2}}));  // unchanged
    EXPECT_EQ(mErr.str(), theCase.mErrors);
  }
}

TEST_F(DatasetCommandsTest, Populations) {
  // One population is a valid answer, whereas the linkage question starts at 2.
  const std::string kCount5 = Question("Number of populations? [1-5]");
  // The same size rule applies: 5 isolates in 3 populations with 3 in the first leave one each, so
  // the second is announced without a question. The texts are compared exactly, including the full
  // stop that is present after "3 isolates" and absent after a final "1 isolate".
  const GroupingCase kCases[] = {
      {5,
       "2\n4\n",
       "\n" + kCount5 + Question("Number of isolates in pop #1? [1-4]") +
           "The final population (#2) contains 1 isolate\n",
       {{0, 3}, {4, 4}}},
      {5,
       "3\n3\n",
       "\n" + kCount5 + Question("Number of isolates in pop #1? [1-3]") + "Population (#2) contains 1 isolate.\n" +
           "The final population (#3) contains 1 isolate\n",
       {{0, 2}, {3, 3}, {4, 4}}},
      {5,
       "2\n2\n",
       "\n" + kCount5 + Question("Number of isolates in pop #1? [1-4]") +
           "The final population (#2) contains 3 isolates.\n",
       {{0, 1}, {2, 4}}},
      {5,
       "5\n",
       "\n" + kCount5 + "All isolates are in separate populations\n",
       {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}},
      {5, "1\n", "\n" + kCount5 + "All isolates are in a single population\n", {{0, 4}}},
      {1, "", "\nThere is a single isolate in a single population\n", {{0, 0}}},
  };
  for (const GroupingCase& theCase : kCases) {
    SCOPED_TRACE(theCase.mAnswers);
    mErr.str("");
    // Isolates are rows, so the number of elements is now the first dimension.
    TessarinApp& theApp = Start(HaploidData(theCase.mNumElements, 2), theCase.mAnswers);
    if (theCase.mNumElements > 1 && std::string(theCase.mAnswers) == "1\n") {
      theApp.GetModel()->mPops.SplitAll();  // so that merging shows
    }
    theApp.ObeyCmd(kCmd_DefPopGroups);
    EXPECT_EQ(mOut.str(), theCase.mDialogue);
    EXPECT_EQ(Runs(theApp.GetModel()->mPops), theCase.mRuns);
    // Defining populations must leave the linkage groups as loaded, with each of the two loci in a
    // group of its own.
    EXPECT_EQ(Runs(theApp.GetModel()->mLinkages), (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}}));
    EXPECT_EQ(mErr.str(), theCase.mErrors);
  }
}

// The sub-menu as listed: the entries available, in table order.
std::string PrefsMenu(const std::vector<std::string>& iEntries) {
  // The text starts with a line break and ends with the command question, so a dialogue is built
  // by joining menus and the replies between them.
  std::string theMenu = "\nCommand Menu:\n";
  for (const std::string& theEntry : iEntries) theMenu += "   " + theEntry + "\n";
  return theMenu + kCommandQuestion;
}

// Has no line break at its end because PrefsMenu starts with one.
const std::string kNote = "\nNote: changing the data included will reset linkage groups & populations.";
const std::string kExcludeIso = "i> Exclude isolates with missing data";
const std::string kExcludeLoci = "l> Exclude loci with missing data";
const std::string kFix = "f> Fix missing data during randomizations";
const std::string kFree = "m> Allow missing data to move during randomizations";
const std::string kIncludeAll = "a> Include all data";
const std::string kReturn = "r> Return to main menu";

// Isolate 2 lacks locus 1 and isolate 3 locus 3: excluding isolates leaves
// isolate 1, excluding loci leaves locus 2.
const char* const kMissingData = "1\t2\t1\n?\t1\t2\n2\t2\t-\n";

TEST_F(DatasetCommandsTest, MissingDataMenuTogglesItsEntries) {
  // The first "a" is refused since nothing is excluded yet; this repeats the question without the
  // menu. "M" shows that capitals are accepted. Excluding isolates replaces the "i" entry by "a",
  // excluding loci then removes "l", and the second "a" brings both back.
  TessarinApp& theApp = Start(kMissingData, "a\nf\nM\ni\nl\na\nr\n");
  // Three separate populations are set up first, so that a reset to one can be seen at the end.
  theApp.GetModel()->mPops.SplitAll();
  theApp.ObeyCmd(kCmd_SetPrefs);
  TessarinModel& theModel = *theApp.GetModel();
  EXPECT_EQ(mOut.str(), kNote + PrefsMenu({kExcludeIso, kExcludeLoci, kFix, kReturn}) + kCommandQuestion +
                            "\nMissing data will now be fixed in position during randomization.\n" +
                            PrefsMenu({kExcludeIso, kExcludeLoci, kFree, kReturn}) +
                            "\nMissing data will now move during randomization.\n" +
                            PrefsMenu({kExcludeIso, kExcludeLoci, kFix, kReturn}) +
                            "\nAll isolates with missing data are now excluded.\n" +
                            PrefsMenu({kIncludeAll, kExcludeLoci, kFix, kReturn}) +
                            "\nAll loci with missing data are now excluded.\n" +
                            PrefsMenu({kIncludeAll, kFix, kReturn}) + "\nAll data is now included.\n" +
                            PrefsMenu({kExcludeIso, kExcludeLoci, kFix, kReturn}));
  EXPECT_EQ(mErr.str(), "Error: That's not a valid command!\n");  // "a" before anything was excluded
  EXPECT_FALSE(theModel.mExcludeIso);
  EXPECT_FALSE(theModel.mExcludeLoci);
  // "M" undid the "f" before it, and including all data afterwards does not touch this choice.
  EXPECT_EQ(theModel.mDoMissingShuffle, kMissing_Free);
  EXPECT_EQ(theModel.GetNumRows(), 3u);
  EXPECT_EQ(theModel.GetNumCols(), 3u);
  EXPECT_EQ(theModel.mPops.GetNumParts(), 1);  // reset by the change of data
}

TEST_F(DatasetCommandsTest, ExclusionsThatWouldEmptyTheDatasetAreRefused) {
  // Isolate 1 lacks locus 1 and isolate 2 lacks locus 2, so every row and every column has a gap
  // and either exclusion would leave nothing. The menu must come back unchanged after each
  // refusal, and "f" must still work.
  TessarinApp& theApp = Start("?\t1\n2\t-\n", "i\nl\nf\nr\n");
  theApp.ObeyCmd(kCmd_SetPrefs);
  EXPECT_EQ(mOut.str(), kNote + PrefsMenu({kExcludeIso, kExcludeLoci, kFix, kReturn}) +
                            "\nCan't exclude isolates because the dataset would be empty.\n" +
                            PrefsMenu({kExcludeIso, kExcludeLoci, kFix, kReturn}) +
                            "\nCan't exclude loci because the dataset would be empty.\n" +
                            PrefsMenu({kExcludeIso, kExcludeLoci, kFix, kReturn}) +
                            "\nMissing data will now be fixed in position during randomization.\n" +
                            PrefsMenu({kExcludeIso, kExcludeLoci, kFree, kReturn}));
  EXPECT_EQ(theApp.GetModel()->mDoMissingShuffle, kMissing_Fixed);
  EXPECT_EQ(theApp.GetModel()->GetNumRows(), 2u);
  // The refusals are part of the normal dialogue, not errors.
  EXPECT_EQ(mErr.str(), "");
}

TEST_F(DatasetCommandsTest, PrintShowsTheDatasetThenTheSettings) {
  TessarinApp& theApp = Start(kMissingData, "");
  theApp.ObeyCmd(kCmd_PrintDataSet);
  std::ostringstream theExpected;
  theExpected << "\n";
  // The expected text comes from the model's own printing, so this test fixes the order of the two
  // parts and the leading line break, not their wording.
  theApp.GetModel()->PrintDataSet(theExpected);
  theApp.GetModel()->PrintSettings(theExpected);
  EXPECT_EQ(mOut.str(), theExpected.str());
  // Without this check the comparison would also hold if both parts printed nothing, leaving just
  // the line break.
  EXPECT_GT(mOut.str().size(), 1u);
}

TEST_F(DatasetCommandsTest, EndOfInputAtAnyQuestionEndsTheSession) {
  const std::string thePath = WriteData("pop.txt", HaploidData(5, 4));
  // Each input runs out while a question is waiting. The table has 5 isolates and 4 loci, so 9 and
  // 0 are both outside the population range of 1-5 and the question is still open when the input
  // ends.
  const std::string kInputs[] = {
      "o\n",                                  // the file question
      "o\n" + thePath + "\n1\n",              // number of linkage groups
      "o\n" + thePath + "\n1\n3\n",           // size of a linkage group
      "o\n" + thePath + "\n2\n2\n",           // size of a population
      "o\n" + thePath + "\n2\n9\n0\n",        // after refused answers
      "o\n" + thePath + "\n3\n",              // the sub-menu
      "o\n" + thePath + "\n3\nx\nf\n",        // the sub-menu, after a choice
      "o\n" + thePath + "\n1\n3\n2\n1\np\n",  // the main menu after commands
  };
  for (const std::string& theInput : kInputs) {
    SCOPED_TRACE(theInput);
    // The streams are reset by hand because Start is not used: the application is local and the
    // whole session goes through Run.
    mIn.clear();
    mIn.str(theInput);
    mOut.str("");
    mErr.str("");
    TessarinApp theApp(mIn, mOut, mErr);
    theApp.Run();
    theApp.Quit();
    // The leading ": " is the end of a printed question, so the farewell must follow directly on
    // an unanswered question with nothing in between.
    const std::string theEnd = ": \nGoodbye from Tessarin!\n";
    // Must stop the test on failure, because with a shorter output the subtraction below would
    // wrap and substr would throw.
    ASSERT_GE(mOut.str().size(), theEnd.size());
    EXPECT_EQ(mOut.str().substr(mOut.str().size() - theEnd.size()), theEnd);
    EXPECT_EQ(mErr.str().find("Unidentified"), std::string::npos);
  }
}

}  // namespace
