/*
 * Declares a command's options for random numbers, threads and counts of randomizations, binding
 * them to the caller's variables and letting CLI11 refuse numbers out of range during the parse.
 */
#include "cli/RandomOptions.h"

#include <CLI/CLI.hpp>

void AddRandomOptions(CLI::App& ioCommand, DatasetOptions& oOptions, const RandomUse& iUse) {
  if (iUse.mShufflesCells) {
    ioCommand.add_flag("--fix-missing", oOptions.mFixMissing,
                       "Keep missing cells in place during randomizations (default: they move)");
  }
  if (iUse.mTakesSeed) {
    // The range check is given an empty description because CLI11 would otherwise print its limits
    // beside the N in the help.
    ioCommand.add_option("--seed", oOptions.mSeed, "Start the random numbers from this seed (1 to 2147483646)")
        ->check(CLI::Range(kMinSeed, kMaxSeed).description(""))
        ->type_name("N");
  }
  if (iUse.mSpreads != nullptr) {
    ioCommand.add_option("--jobs", oOptions.mNumJobs,
                         std::string("Spread the ") + iUse.mSpreads +
                             " over N threads; the results do not depend on N (default: every core available)")
        ->check(CLI::Range(1u, kMaxJobs).description(""))
        ->type_name("N");
  }
}

CLI::Option* AddCountOption(CLI::App& ioCommand, const std::string& iName, long& oCount, const std::string& iDescription,
                            long iMin) {
  // The command owns the option; the pointer lets the caller refine it further.
  return ioCommand.add_option(iName, oCount, iDescription)
      ->check(CLI::Range(iMin, kMaxRandomizations).description(""))
      ->type_name("N");
}
