// The options of a command's random numbers and threads, written once for
// every command: --seed, --jobs (saying what it spreads for that command),
// --fix-missing, and a count of randomized datasets with its range. A
// command offers only those it uses.
#pragma once

#include <string>

#include "cli/DatasetOptions.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

// The largest number of randomizations a command takes (what the dialogue's
// questions accept).
inline constexpr long kMaxRandomizations = 4294967295L;

// What a command does with random numbers and threads.
struct RandomUse {
  bool mTakesSeed = true;             // --seed: the command draws random numbers
  const char* mSpreads = nullptr;     // --jobs: what the threads share out, e.g. "randomizations"; nullptr: no --jobs
  bool mShufflesCells = false;        // --fix-missing: the randomizations move the cells of the table
};

// Adds --seed, --jobs and --fix-missing as iUse says, filling oOptions.
void AddRandomOptions(CLI::App& ioCommand, DatasetOptions& oOptions, const RandomUse& iUse);

// Adds a count of randomized datasets named iName (e.g. "--randomizations"),
// from iMin to kMaxRandomizations, described by iDescription.
CLI::Option* AddCountOption(CLI::App& ioCommand, const std::string& iName, long& oCount, const std::string& iDescription,
                            long iMin = 0);
