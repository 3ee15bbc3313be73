// --table-only: each result file written as its table alone (header row and
// rows, tab-separated), without the settings block. Only the files that are
// one table are cut so: statistics, pairs, plot, summary, windows, samples;
// the others (NEXUS, theta and AMOVA files, whose lines hold more than one
// table, the partitions, figures) are left as they are.
#pragma once

#include <string>
#include <vector>

#include "runs/AnalysisRun.h"

namespace CLI {
class App;
}

void AddTableOnlyOption(CLI::App& ioCommand, bool& oIsTableOnly);

// Rewrites each of iNames that holds a table as its table alone; a file is
// replaced only once its table is wholly written. Throws the program's
// errors naming a file that cannot be read or written.
void KeepTablesOnly(const std::vector<std::string>& iNames);
// The same for every file of a run that is one table, by its kind.
void KeepTablesOnly(const RunResult& iResult);
