// The command table: adding entries, availability and shortcut lookup.
#include <gtest/gtest.h>

#include "CommandMgr.h"

namespace {

using yarl::CommandMgr;
using yarl::kCmd_Null;
using yarl::kCmd_Quit;

// A table of three entries, all available.
class CommandMgrTest : public ::testing::Test {
 protected:
  // New entries start unavailable, so the last call is needed before any shortcut can be found.
  // The entries sit at positions 0 to 2, and tests that add another one count on finding it at
  // position 3.
  void SetUp() override {
    mTable.AddCommand(1, 'o', "Open");
    mTable.AddCommand(2, "Pr", "Print");
    mTable.AddCommand(kCmd_Quit, 'q', "Quit");
    mTable.SetCommandActive(true);
  }
  CommandMgr mTable;
};

TEST_F(CommandMgrTest, EntriesKeepTheirOrderAndStartUnavailable) {
  // A fresh table is used because the fixture has already made its own entries available.
  CommandMgr theTable;
  theTable.AddCommand(5, 'x', "Fifth");
  theTable.AddCommand(3, "yz", "Third");
  // This stops the test on failure, since the lookups by position below need both entries to
  // exist.
  ASSERT_EQ(theTable.GetNumCommands(), 2);
  EXPECT_EQ(theTable.countCommands(), 2);
  // The identifiers are added as 5 and then 3, so a table sorted by identifier would fail here.
  EXPECT_EQ(theTable.GetCommand(0)->mCmd, 5);
  EXPECT_EQ(theTable.GetCommand(0)->mShortcut, "x");
  EXPECT_EQ(theTable.GetCommand(1)->mShortcut, "yz");
  EXPECT_EQ(theTable.GetCommand(1)->mMenuStr, "Third");
  EXPECT_FALSE(theTable.GetCommand(0)->mActive);
  EXPECT_FALSE(theTable.GetCommand(1)->mActive);
  EXPECT_EQ(theTable.GetTitle(), "");
  EXPECT_EQ(theTable.GetCommandWithShortcut("x"), kCmd_Null);
}

TEST_F(CommandMgrTest, LookupIgnoresCaseOnlyWhenAsked) {
  struct Case {
    const char* mTyped;
    int mWithConversion;
    int mWithout;
  };
  // A shortcut must match in full: "P" does not find "Pr", and neither "qq" nor "q x" finds "q".
  // With conversion "pR" finds "Pr"; without it only the exact spelling does.
  const Case kCases[] = {
      {"q", kCmd_Quit, kCmd_Quit},   {"Q", kCmd_Quit, kCmd_Null}, {"Pr", 2, 2},
      {"pR", 2, kCmd_Null},          {"pr", 2, kCmd_Null},        {"qq", kCmd_Null, kCmd_Null},
      {"q x", kCmd_Null, kCmd_Null}, {"", kCmd_Null, kCmd_Null},  {"P", kCmd_Null, kCmd_Null},
  };
  for (const Case& theCase : kCases) {
    SCOPED_TRACE(theCase.mTyped);
    // The setting is switched back and forth on the same table, so it must act on the lookup and
    // leave the stored shortcuts alone. Otherwise "Pr" could not be found exactly once conversion
    // is off again.
    mTable.SetConvertShortcut(true);
    EXPECT_EQ(mTable.GetCommandWithShortcut(theCase.mTyped), theCase.mWithConversion);
    EXPECT_EQ(mTable.GetCommandWithShortcut(std::string(theCase.mTyped)), theCase.mWithConversion);
    mTable.SetConvertShortcut(false);
    EXPECT_EQ(mTable.GetCommandWithShortcut(theCase.mTyped), theCase.mWithout);
  }
}

// The conversion setting is left as a new table has it, which does ignore case for ASCII letters.
// The upper and lower forms here differ by 0x20 in one byte, just as ASCII letters do, so folding
// that did not check for A to Z would wrongly match them.
TEST(CommandMgrCaseTest, CaseConversionTouchesAsciiLettersOnly) {
  CommandMgr theTable;
  theTable.AddCommand(1, "\xC3\xA9", "Lower e acute");  // UTF-8 é
  theTable.AddCommand(2, "\xC4", "Latin-1 A umlaut");
  theTable.SetCommandActive(true);
  EXPECT_EQ(theTable.GetCommandWithShortcut("\xC3\x89"), kCmd_Null);  // UTF-8 É
  EXPECT_EQ(theTable.GetCommandWithShortcut("\xE4"), kCmd_Null);      // Latin-1 a umlaut
  EXPECT_EQ(theTable.GetCommandWithShortcut("\xC4"), 2);
}

TEST_F(CommandMgrTest, UnavailableEntriesCannotBeChosen) {
  mTable.SetCommandActive(1, false);
  EXPECT_EQ(mTable.GetCommandWithShortcut("o"), kCmd_Null);
  EXPECT_EQ(mTable.GetCommandWithShortcut("q"), kCmd_Quit);
  mTable.SetCommandActive(false);
  EXPECT_EQ(mTable.GetCommandWithShortcut("q"), kCmd_Null);
}

TEST_F(CommandMgrTest, FirstOfTwoEqualShortcutsWins) {
  mTable.AddCommand(9, 'O', "Other open");
  // The added entry starts unavailable, so the table has to be activated again. Otherwise the
  // second lookup would find nothing.
  mTable.SetCommandActive(true);
  EXPECT_EQ(mTable.GetCommandWithShortcut("O"), 1);
  // An unavailable entry is passed over and does not end the search, so the later entry with the
  // same letter now answers.
  mTable.SetCommandActive(1, false);
  EXPECT_EQ(mTable.GetCommandWithShortcut("o"), 9);
}

TEST_F(CommandMgrTest, SetCommandActiveChangesTheFirstEntryWithTheIdentifier) {
  mTable.AddCommand(1, 'z', "Second with id 1");
  mTable.SetCommandActive(false);
  // Entries 0 and 3 share identifier 1, and only the first is switched on.
  mTable.SetCommandActive(1, true);
  EXPECT_TRUE(mTable.GetCommand(0)->mActive);
  EXPECT_FALSE(mTable.GetCommand(3)->mActive);
  // The entry returned may be changed in place.
  mTable.GetCommand(3)->mActive = true;
  EXPECT_EQ(mTable.GetCommandWithShortcut("z"), 1);
}

using CommandMgrDeathTest = CommandMgrTest;

// Each statement runs in a child process, so the table here keeps its three entries throughout.
// The second argument is a pattern matched against the child's error output, hence the escaped
// parentheses.
TEST_F(CommandMgrDeathTest, ProgrammingErrorsStop) {
  EXPECT_DEATH(mTable.AddCommand(kCmd_Null, 'n', "Null"), "kCmd_Null != iCmdId");
  EXPECT_DEATH(mTable.GetCommand(-1), "\\(0 <= thePosn\\) && \\(thePosn < mCommands.size\\(\\)\\)");
  // Position 3 is the first one past the end of the three entries.
  EXPECT_DEATH(mTable.GetCommand(3), "\\(0 <= thePosn\\) && \\(thePosn < mCommands.size\\(\\)\\)");
  EXPECT_DEATH(mTable.SetCommandActive(42, true), "Assertion failed: false");
  // An empty table is refused outright by both calls, where a table with entries answers an
  // unknown shortcut with kCmd_Null.
  CommandMgr theEmpty;
  EXPECT_DEATH(theEmpty.GetCommandWithShortcut("q"), "0 < theNumCommands");
  EXPECT_DEATH(theEmpty.SetCommandActive(1, true), "0 < theNumCommands");
}

}  // namespace
