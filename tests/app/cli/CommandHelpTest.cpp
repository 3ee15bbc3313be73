// Each command's --help lists only the options the command uses, and --jobs
// says what it spreads for that command.
#include <gtest/gtest.h>

#include <string>

#include "CommandSession.h"

namespace {

using CommandHelpTest = CommandSession;

}  // namespace

// Runs each command's help against a table of expected options, then gives one command an option
// its row denies, so that the help text and the argument check are held to the same rule.
TEST_F(CommandHelpTest, EachCommandListsOnlyWhatItUses) {
  struct Case {
    const char* mCommand;
    bool mHasFixMissing;
    bool mHasSeed;
    const char* mJobs;  // what --jobs spreads; nullptr: no --jobs
  };
  // A command without a row here goes unchecked. The convert row, for example, demands that all
  // three options be absent from its help.
  const Case kCases[] = {
      {"diversity", true, true, "Spread the randomizations, the windows and the sampled sets of loci over N threads"},
      {"summary", true, true, "Spread the randomizations over N threads"},
      {"theta", true, true, "Spread the randomizations over N threads"},
      {"partitions", true, true, "Spread the randomized datasets over N threads"},
      {"plot", false, true, "Spread the samplings over N threads"},
      {"amova", false, true, "Spread the permutations over N threads"},
      {"msn", false, true, "Spread the distances between isolates of SNP data over N threads"},
      {"distance", false, false, "Spread the distances between isolates of SNP data over N threads"},
      {"tree", false, true, "Spread the bootstrap trees over N threads"},
      {"clones", false, false, "Spread the distances between isolates of SNP data over N threads"},
      {"convert", false, false, nullptr},
      {"print", false, false, nullptr},
  };
  for (const Case& theCase : kCases) {
    // A failed help run ends the whole test here, while the EXPECT checks below let the remaining
    // rows run.
    ASSERT_EQ(RunCommandLine({theCase.mCommand, "--help"}), 0) << theCase.mCommand;
    const std::string& theHelp = mCliOut;
    // Comparing found with expected fails both ways, on a missing option and on a surplus one. The
    // search is for plain text, so a mention inside another option's description counts too.
    EXPECT_EQ(theHelp.find("--fix-missing") != std::string::npos, theCase.mHasFixMissing) << theCase.mCommand;
    EXPECT_EQ(theHelp.find("--seed") != std::string::npos, theCase.mHasSeed) << theCase.mCommand;
    EXPECT_EQ(theHelp.find("--jobs") != std::string::npos, theCase.mJobs != nullptr) << theCase.mCommand;
    if (theCase.mJobs != nullptr) {
      // The phrase must stand unbroken in the help; a line wrap inside it would fail.
      EXPECT_NE(theHelp.find(theCase.mJobs), std::string::npos) << theHelp;
    }
  }
  // An option a command does not use is a mistake of the command line.
  EXPECT_EQ(RunCommandLine({"distance", "--method", "diss", "--seed", "4", "pop.txt"}), 2);
  // Status 2 alone would not show which argument was refused.
  EXPECT_NE(mCliErr.find("--seed"), std::string::npos) << mCliErr;
}
