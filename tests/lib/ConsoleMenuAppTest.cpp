// The menu loop: listing, choosing by shortcut, availability, the guard
// around commands and the end of input.
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ConsoleMenuApp.h"

namespace {

using yarl::kCmd_Quit;

// These ids must differ from kCmd_Quit, which ends the loop and is not passed to ObeyCmd.
enum { kCmd_Alpha = 1, kCmd_Beta = 2, kCmd_Unlock = 3, kCmd_Throw = 4, kCmd_Ask = 5 };

// A menu application whose commands record their calls. Beta is available
// only after Unlock; Throw raises whatever mThrow says; Ask asks a question.
class TestMenuApp : public yarl::ConsoleMenuApp {
 public:
  explicit TestMenuApp(const std::string& iInput) : ConsoleMenuApp(mIn, mOut, mErr), mIn(iInput) {}

  // The order of the calls is the order of the listing, which kFirstMenu repeats. The counter
  // shows whether Run loads the menu more than once.
  void LoadMenu() override {
    ++mLoadCount;
    mMainCommands.AddCommand(kCmd_Alpha, 'a', "Alpha");
    mMainCommands.AddCommand(kCmd_Beta, 'b', "Beta");
    mMainCommands.AddCommand(kCmd_Unlock, 'u', "Unlock");
    mMainCommands.AddCommand(kCmd_Throw, 't', "Throw");
    mMainCommands.AddCommand(kCmd_Ask, 'k', "Ask");
    mMainCommands.AddCommand(kCmd_Quit, 'q', "Quit");
  }
  // True means available. The answer for Beta changes while the loop runs, so a result kept from
  // an earlier menu would be wrong after Unlock.
  bool UpdateCmd(int iCmdId) override { return iCmdId != kCmd_Beta || mUnlocked; }
  void ObeyCmd(int iCmdId) override {
    // Recorded before anything can throw, so a failing command still appears in mObeyed.
    mObeyed.push_back(iCmdId);
    if (iCmdId == kCmd_Unlock) mUnlocked = true;
    // The answer is dropped; the question is there so that input can end or be refused inside a
    // command.
    if (iCmdId == kCmd_Ask) AskYesNoQuestion("Sure");
    if (iCmdId != kCmd_Throw) return;
    // One case each for the program's own error, a standard exception and a value that is no
    // exception class at all.
    switch (mThrow) {
      case 0:
        throw yarl::FormatError("bad data on line 3");
      case 1:
        throw std::runtime_error("a standard failure");
      default:
        throw 42;
    }
  }
  // Makes the menu list unavailable commands too, with "-" in place of their shortcut.
  void ShowHidden() { SetCmdVisibility(true); }

  std::string Output() const { return mOut.str(); }
  std::string Errors() const { return mErr.str(); }
  int mThrow = 0;
  int mLoadCount = 0;
  bool mUnlocked = false;
  std::vector<int> mObeyed;

 private:
  std::istringstream mIn;
  std::ostringstream mOut;
  std::ostringstream mErr;
};

// The prompt has 21 characters, and 39 spaces fill the 60 columns.
const std::string kQuestion = "What is your command?" + std::string(39, ' ') + ": ";

// Beta is missing because it is not available before Unlock.
const std::string kFirstMenu =
    "\nCommand Menu:\n"
    "   a> Alpha\n"
    "   u> Unlock\n"
    "   t> Throw\n"
    "   k> Ask\n"
    "   q> Quit\n";

// The search moves on by one character, so overlapping matches count: "aa" occurs twice in "aaa".
std::size_t CountOf(const std::string& iText, const std::string& iPart) {
  std::size_t theCount = 0;
  for (std::size_t thePos = iText.find(iPart); thePos != std::string::npos; thePos = iText.find(iPart, thePos + 1)) {
    ++theCount;
  }
  return theCount;
}

TEST(ConsoleMenuAppTest, QuitEndsTheLoopWithoutObeying) {
  TestMenuApp theApp("q\n");
  theApp.Run();
  EXPECT_EQ(theApp.Output(), kFirstMenu + kQuestion);
  EXPECT_EQ(theApp.Errors(), "");
  EXPECT_TRUE(theApp.mObeyed.empty());
  EXPECT_EQ(theApp.mLoadCount, 1);
}

// Each obeyed command brings the full menu back, so three answers mean three menus.
TEST(ConsoleMenuAppTest, ShortcutsIgnoreCaseAndEachChoiceIsObeyed) {
  TestMenuApp theApp("A\na\nQ\n");
  theApp.Run();
  EXPECT_EQ(theApp.mObeyed, (std::vector<int>{kCmd_Alpha, kCmd_Alpha}));
  EXPECT_EQ(theApp.Output(), kFirstMenu + kQuestion + kFirstMenu + kQuestion + kFirstMenu + kQuestion);
}

// The refused answers are an unknown letter, an unavailable command, two letters and an empty
// line. Nothing was obeyed in between, so the menu is not printed again.
TEST(ConsoleMenuAppTest, InvalidAnswerRepeatsOnlyTheQuestion) {
  TestMenuApp theApp("x\nb\naa\n\nq\n");  // b is hidden until Unlock
  theApp.Run();
  EXPECT_EQ(theApp.Output(), kFirstMenu + kQuestion + kQuestion + kQuestion + kQuestion + kQuestion);
  EXPECT_EQ(theApp.Errors(),
            "Error: That's not a valid command!\n"
            "Error: That's not a valid command!\n"
            "Error: That's not a valid command!\n"
            "Error: That's not a valid command!\n");
  EXPECT_TRUE(theApp.mObeyed.empty());
}

// Of the three menus, the first lacks Beta, and those after "u" and after "b" list it, hence the
// count of 2.
TEST(ConsoleMenuAppTest, AvailabilityIsRecomputedBeforeEveryMenu) {
  TestMenuApp theApp("u\nb\nq\n");
  theApp.Run();
  EXPECT_EQ(theApp.mObeyed, (std::vector<int>{kCmd_Unlock, kCmd_Beta}));
  EXPECT_EQ(CountOf(theApp.Output(), "   b> Beta\n"), 2u);
  EXPECT_EQ(theApp.Errors(), "");
}

TEST(ConsoleMenuAppTest, HiddenCommandsAreListedWhenVisibilityIsOn) {
  TestMenuApp theApp("b\nq\n");
  theApp.ShowHidden();
  theApp.Run();
  EXPECT_EQ(theApp.Output(),
            "\nCommand Menu:\n   a> Alpha\n   -> Beta\n   u> Unlock\n   t> Throw\n   k> Ask\n   q> Quit\n" + kQuestion +
                kQuestion);
  EXPECT_EQ(theApp.Errors(), "Error: That's not a valid command!\n");  // listed, yet not available
}

// Alpha after Throw proves that the loop survived. Only the program's own errors show their text;
// the message of the runtime_error is not printed.
TEST(ConsoleMenuAppTest, FailuresOfACommandAreReportedAndTheLoopGoesOn) {
  struct Case {
    int mThrow;
    const char* mError;
  };
  const Case kCases[] = {
      {0, "Error: bad data on line 3!\n"},
      {1, "Error: Unidentified error!\n"},  // not of the program's hierarchy
      {2, "Error: Unidentified error!\n"},
  };
  for (const Case& theCase : kCases) {
    TestMenuApp theApp("t\na\nq\n");
    theApp.mThrow = theCase.mThrow;
    theApp.Run();
    EXPECT_EQ(theApp.Errors(), theCase.mError);
    EXPECT_EQ(theApp.mObeyed, (std::vector<int>{kCmd_Throw, kCmd_Alpha}));
  }
}

// The inputs end at the first question, after a command, after a refused answer, and inside Ask
// before and after a refusal. End of input must pass through the guard around commands and not be
// reported as an unidentified error. Other errors are expected, as for "maybe", so only that word
// is counted.
TEST(ConsoleMenuAppTest, EndOfInputEndsTheLoopAtTheMenuOrInsideACommand) {
  for (const char* theInput : {"", "a\n", "x\nx", "k\n", "k\nmaybe\n"}) {
    SCOPED_TRACE(theInput);
    TestMenuApp theApp(theInput);
    theApp.Run();  // returns instead of asking again without end
    EXPECT_EQ(CountOf(theApp.Errors(), "Unidentified"), 0u);
  }
}

// Works on a table of its own, without Run or LoadMenu, and hands the chosen id back to the
// caller. The colon after the title is added by the menu.
TEST(ConsoleMenuAppTest, AskUserCommandUsesTheGivenTitle) {
  TestMenuApp theApp("z\n");
  yarl::CommandMgr theTable;
  theTable.AddCommand(7, 'z', "Zed");
  theTable.SetCommandActive(true);
  EXPECT_EQ(theApp.AskUserCommand(&theTable, "Options"), 7);
  EXPECT_EQ(theApp.Output(), "\nOptions:\n   z> Zed\n" + kQuestion);
}

TEST(ConsoleMenuAppDeathTest, NullTableStops) {
  TestMenuApp theApp("q\n");
  EXPECT_DEATH(theApp.AskUserCommand(nullptr, nullptr), "iCommandMgr != 0");
}

}  // namespace
