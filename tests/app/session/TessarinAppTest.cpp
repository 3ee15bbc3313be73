// The application shell: about box, main menu, availability of commands,
// the guard around a command and the end of input.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>

#include "session/TessarinApp.h"

namespace fs = std::filesystem;

namespace {

// The application over string streams, with its main table open to tests.
class TestApp : public TessarinApp {
 public:
  TestApp(std::istream& iIn, std::ostream& iOut, std::ostream& iErr) : TessarinApp(iIn, iOut, iErr) {}
  // Returns a reference, so a test that switches commands on does so in the application's own
  // table.
  yarl::CommandMgr& Commands() { return mMainCommands; }
};

// A question as printed: the prompt left-adjusted in 60 columns, then ": ".
std::string Question(const std::string& iPrompt) { return iPrompt + std::string(60 - iPrompt.size(), ' ') + ": "; }

// The prompt has 21 characters, so 39 spaces follow. Question must not be given more than 60,
// since the unsigned difference would wrap to a huge length.
const std::string kQuestion = Question("What is your command?");
// The blank line belongs to the start of the command that asks for the file. The menu's question
// has none.
const std::string kFileQuestion = "\n" + Question("What is the name of the input data file?");

// One framed about-box line: 7 spaces, the text centred in 58 columns
// between two asterisks, the odd space after the text.
std::string BoxLine(const std::string& iText) {
  // Integer division rounds down, which puts the odd space after the text. "Tessarin v1.0" has 13
  // characters, so 45 spaces are left: 22 before and 23 after. A text of more than 58 characters
  // would make the unsigned difference wrap.
  const std::size_t theBefore = (58 - iText.size()) / 2;
  return std::string(7, ' ') + "*" + std::string(theBefore, ' ') + iText +
         std::string(58 - iText.size() - theBefore, ' ') + "*\n";
}

TEST(TessarinAppTest, AboutBoxAndFarewell) {
  std::istringstream theIn("");
  std::ostringstream theOut, theErr;
  TessarinApp theApp(theIn, theOut, theErr);
  theApp.Startup();
  theApp.Quit();
  // The 60 asterisks match the 58 columns of text and the asterisk at either end.
  const std::string theBorder = std::string(7, ' ') + std::string(60, '*') + "\n";
  EXPECT_EQ(theOut.str(), "\n" + theBorder + BoxLine("Tessarin v1.0") + BoxLine("") +
                              BoxLine("by the Tessarin developers") + BoxLine("The Tessarin project") +
                              BoxLine("Released December 2026") +
                              BoxLine("") + BoxLine("If you use this software please cite:") +
                              BoxLine("Brown AHD et al. (1980) Multilocus structure of natural") +
                              BoxLine("populations of Hordeum spontaneum. Genetics 96:523-536") + theBorder + "\n" +
                              "\nGoodbye from Tessarin!\n");
  EXPECT_EQ(theErr.str(), "");
}

TEST(TessarinAppTest, MainTableHoldsTheTenCommandsInMenuOrder) {
  struct Entry {
    int mCmd;
    const char* mShortcut;
    const char* mMenuStr;
  };
  const Entry kEntries[] = {
      {kCmd_Open, "o", "Open new datafile"},
      {kCmd_DefLinkageGroups, "1", "Define linkage groups"},
      {kCmd_DefPopGroups, "2", "Define population groups"},
      {kCmd_SetPrefs, "3", "Set preferences for handling missing data"},
      {kCmd_CalcDiversity, "g", "Calc. genotypic diversity & linkage disequilibrium"},
      {kCmd_PlotDiv, "l", "Plot genotypic diversity vs number of loci"},
      {kCmd_CalcPopDiff, "d", "Population differentiation analysis"},
      {kCmd_FindParts, "r", "Test for partitions (haploids only)"},
      {kCmd_PrintDataSet, "p", "Print dataset to screen"},
      {yarl::kCmd_Quit, "q", "Quit"},
  };
  std::istringstream theIn("");
  std::ostringstream theOut, theErr;
  TestApp theApp(theIn, theOut, theErr);
  theApp.LoadMenu();
  yarl::CommandMgr& theTable = theApp.Commands();
  // Stops the test at a wrong count, because the loop below fetches commands by index up to 9.
  ASSERT_EQ(theTable.GetNumCommands(), 10);
  // No dataset is loaded, and commands that need one are refused at the menu in that state.
  // Switching all of them on lets every shortcut be looked up.
  theTable.SetCommandActive(true);
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(kEntries[i].mMenuStr);
    EXPECT_EQ(theTable.GetCommand(i)->mCmd, kEntries[i].mCmd);
    EXPECT_EQ(theTable.GetCommand(i)->mShortcut, kEntries[i].mShortcut);
    EXPECT_EQ(theTable.GetCommand(i)->mMenuStr, kEntries[i].mMenuStr);
    // Upper case chooses the same command.
    std::string theUpper = kEntries[i].mShortcut;
    // Digits have no upper case and stay as they are, so for them this repeats the plain lookup.
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF.
    theUpper[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(theUpper[0])));
    EXPECT_EQ(theTable.GetCommandWithShortcut(theUpper), kEntries[i].mCmd);
  }
}

TEST(TessarinAppTest, WithoutDatasetOnlyOpenAndQuitAreAvailable) {
  std::istringstream theIn("");
  std::ostringstream theOut, theErr;
  TessarinApp theApp(theIn, theOut, theErr);
  for (int theCmd : std::initializer_list<int>{kCmd_Open, yarl::kCmd_Quit}) EXPECT_TRUE(theApp.UpdateCmd(theCmd));
  // Besides the commands that need data, the list has identifiers that belong to no menu entry.
  // These must be reported as unavailable too.
  for (int theCmd : std::initializer_list<int>{kCmd_DefLinkageGroups, kCmd_DefPopGroups, kCmd_SetPrefs,
                                               kCmd_CalcDiversity, kCmd_CalcPopDiff, kCmd_PlotDiv, kCmd_FindParts,
                                               kCmd_PrintDataSet, yarl::kCmd_Null, 8, 42}) {
    EXPECT_FALSE(theApp.UpdateCmd(theCmd)) << theCmd;
  }
}

TEST(TessarinAppTest, FirstMenuOffersOpenAndQuit) {
  // The g is a command of the full menu, but without data it is refused like any unknown key.
  std::istringstream theIn("g\nq\n");
  std::ostringstream theOut, theErr;
  TessarinApp theApp(theIn, theOut, theErr);
  theApp.Run();
  // The refusal brings back only the question, not the menu. Run ends at q without a farewell,
  // which is left to Quit.
  EXPECT_EQ(theOut.str(), "\nCommand Menu:\n   o> Open new datafile\n   q> Quit\n" + kQuestion + kQuestion);
  EXPECT_EQ(theErr.str(), "Error: That's not a valid command!\n");
}

TEST(TessarinAppTest, EndOfInputAtTheMenuEndsLikeQuit) {
  // The input ends at the first question, after a refused choice, at the question for the file
  // name, and after an empty file name.
  for (const char* theInput : {"", "x\n", "O\n", "o\n\n"}) {
    SCOPED_TRACE(theInput);
    std::istringstream theIn(theInput);
    std::ostringstream theOut, theErr;
    TessarinApp theApp(theIn, theOut, theErr);
    // Must return normally in every case, although the end of input travels as an exception out of
    // a running command.
    theApp.Run();
    theApp.Quit();
    // The last question is left unanswered; the farewell follows it.
    const std::string theEnd = ": \nGoodbye from Tessarin!\n";
    const std::string theText = theOut.str();
    // Only the tail is compared, since the text before it differs from case to case.
    EXPECT_EQ(theText.substr(theText.size() - theEnd.size()), theEnd);
    EXPECT_EQ(theApp.GetModel(), nullptr);
  }
}

// An input whose reading fails with a chosen exception, as a failure inside
// a command would; the stream passes it on because badbit raises.
class FailingBuf : public std::streambuf {
 public:
  // No read buffer is ever set up, so the first attempt to read a character already calls
  // underflow.
  explicit FailingBuf(std::function<void()> iThrow) : mThrow(std::move(iThrow)) {}

 protected:
  int_type underflow() override {
    mThrow();
    // Reached only if mThrow returns, and then the stream simply looks finished. The functions in
    // the cases below all throw.
    return traits_type::eof();
  }

 private:
  std::function<void()> mThrow;
};

TEST(TessarinAppTest, ObeyCmdReportsEveryKindOfFailure) {
  struct Case {
    std::function<void()> mThrow;
    const char* mErrors;
    const char* mAdvice;
  };
  // The cases run from exceptions with a message of their own to a thrown int, which is no
  // std::exception and has no text to show. For the runtime_error, the report is its own text
  // between "Error: " and an exclamation mark.
  const Case kCases[] = {
      {[] { throw std::bad_alloc(); }, "Error: Memory allocation failed!\n",
       "Increase the memory alloted to this program\n"},
      {[] { throw yarl::FileOpenError(); }, "Error: could not open file for I/O!\n", ""},
      {[] { throw std::runtime_error("disk on fire"); }, "Error: disk on fire!\n", ""},
      {[] { throw 42; }, "Error: Unidentified error!\n", ""},
  };
  for (const Case& theCase : kCases) {
    SCOPED_TRACE(theCase.mErrors);
    FailingBuf theBuf(theCase.mThrow);
    std::istream theIn(&theBuf);
    // By default an input stream catches what its buffer throws and just sets badbit. With badbit
    // in the mask it throws the original exception on, so the command sees the chosen type.
    theIn.exceptions(std::ios::badbit);
    std::ostringstream theOut, theErr;
    TessarinApp theApp(theIn, theOut, theErr);
    theApp.ObeyCmd(kCmd_Open);  // fails while reading the file name
    EXPECT_EQ(theErr.str(), theCase.mErrors);
    // The question is printed before the read fails, so it comes first. Advice follows on normal
    // output, while the error goes to the error stream.
    EXPECT_EQ(theOut.str(), kFileQuestion + theCase.mAdvice);
  }
}

TEST(TessarinAppTest, ObeyCmdLetsTheEndOfInputPass) {
  std::istringstream theIn("");
  std::ostringstream theOut, theErr;
  TessarinApp theApp(theIn, theOut, theErr);
  // This exception is the exception to the guard tested above: it leaves ObeyCmd without a report,
  // so that the caller can end the session instead of showing the menu again.
  EXPECT_THROW(theApp.ObeyCmd(kCmd_Open), yarl::EndOfInput);
  EXPECT_EQ(theErr.str(), "");
}

TEST(TessarinAppTest, ObeyCmdIgnoresQuitAndUnknownIdentifiers) {
  std::istringstream theIn("not to be read\n");
  std::ostringstream theOut, theErr;
  TessarinApp theApp(theIn, theOut, theErr);
  // Quit is in the list because ObeyCmd does nothing for it. Ending the session is the work of the
  // menu loop.
  for (int theCmd : {yarl::kCmd_Quit, yarl::kCmd_Null, 8, 99}) theApp.ObeyCmd(theCmd);
  EXPECT_EQ(theOut.str(), "");
  EXPECT_EQ(theErr.str(), "");
  // Position 0 means that not one character was read. After a failed read, tellg would give -1.
  EXPECT_EQ(theIn.tellg(), 0);
}

// Sessions with data files, in a folder of their own.
class TessarinAppSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number and the test's name keep tests that run at the same time out of each
    // other's folders. The test's name can be asked for only while a test is running.
    mDir = fs::temp_directory_path() /
           (std::string("tessarin-app-") + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier process with the same number may have left. It is no error if the
    // folder does not exist.
    fs::remove_all(mDir);
    fs::create_directories(mDir);
  }
  // Runs after a failed assertion as well, so no data files stay behind.
  void TearDown() override { fs::remove_all(mDir); }

  std::string WriteData(const std::string& iName, const std::string& iText) {
    const std::string thePath = (mDir / iName).string();
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // its path is returned. Binary mode keeps the line breaks as given.
    std::ofstream(thePath, std::ios::binary) << iText;
    return thePath;
  }

  fs::path mDir;
};

TEST_F(TessarinAppSessionTest, MenuFollowsThePloidyOfTheLoadedData) {
  const std::string theHaploid = WriteData("hap.txt", "1\t2\n2\t1\n");
  const std::string theDiploid = WriteData("dip.txt", "1/2\t3/4\n2/2\t4/4\n");
  // Loads the haploid file, then the diploid one over it, and tries the partition command in both
  // cases before quitting.
  std::istringstream theIn("o\n" + theHaploid + "\no\n" + theDiploid + "\nr\nR\nq\n");
  std::ostringstream theOut, theErr;
  TessarinApp theApp(theIn, theOut, theErr);
  theApp.Run();

  const std::string theFullMenu =
      "\nCommand Menu:\n"
      "   o> Open new datafile\n"
      "   1> Define linkage groups\n"
      "   2> Define population groups\n"
      "   3> Set preferences for handling missing data\n"
      "   g> Calc. genotypic diversity & linkage disequilibrium\n"
      "   l> Plot genotypic diversity vs number of loci\n"
      "   d> Population differentiation analysis\n"
      "   r> Test for partitions (haploids only)\n"
      "   p> Print dataset to screen\n"
      "   q> Quit\n";
  std::string theDiploidMenu = theFullMenu;
  // For diploid data the menu is the same but for this one line, which is cut out with its line
  // break.
  theDiploidMenu.erase(theDiploidMenu.find("   r>"), std::string("   r> Test for partitions (haploids only)\n").size());
  // A menu appears at the start and after each load, but not after a refused choice. The three
  // questions at the end are those answered by r, R and q.
  EXPECT_EQ(theOut.str(), "\nCommand Menu:\n   o> Open new datafile\n   q> Quit\n" + kQuestion + kFileQuestion +
                              "Data loaded successfully (haploid, 2 loci, 2 isolates)\n" + theFullMenu + kQuestion +
                              kFileQuestion + "Data loaded successfully (diploid, 2 loci, 2 isolates)\n" +
                              theDiploidMenu + kQuestion + kQuestion + kQuestion);
  EXPECT_EQ(theErr.str(), "Error: That's not a valid command!\nError: That's not a valid command!\n");
}

TEST_F(TessarinAppSessionTest, FailedLoadIsReportedAndTheMenuGoesOn) {
  const std::string theData = WriteData("pop.txt", "1\t2\n2\t1\n");
  // The first load succeeds, so the test can tell whether a dataset survives a later load that
  // fails.
  std::istringstream theIn("o\n" + theData + "\no\n" + (mDir / "none.txt").string() + "\nq\n");
  std::ostringstream theOut, theErr;
  TessarinApp theApp(theIn, theOut, theErr);
  theApp.Run();
  // One failure gives two lines, first that the load failed and then the reason.
  EXPECT_EQ(theErr.str(), "Error: The datafile cannot be loaded!\nError: could not open file for I/O!\n");
  // The earlier dataset is gone as well, which is why the last menu is back to two entries.
  EXPECT_EQ(theApp.GetModel(), nullptr);
  const std::string theText = theOut.str();
  // Searching from the end picks the menu shown after the failure, not the earlier ones.
  EXPECT_EQ(theText.substr(theText.rfind("\nCommand Menu:")),
            "\nCommand Menu:\n   o> Open new datafile\n   q> Quit\n" + kQuestion);
}

}  // namespace
