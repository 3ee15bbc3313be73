// The record a run of the command line writes into the settings block of
// its result files: the program's version, the command, the seed.
#pragma once

#include "cli/DatasetOptions.h"
#include "data/RunRecord.h"
#include "runs/AnalysisRun.h"

namespace CLI {
class App;
}

// The record of iCommand's run with iContext's seed. The command is written
// as given but without the options that change no byte of the results
// (--output, --jobs, --quiet, --replicates, --region, --figures), in the
// order the command lists its options: so a run writes the same bytes for
// any --jobs, and the pieces of a run cut by --replicates carry the whole
// run's record, which tessarin merge writes. A seed that was drawn is said
// to be drawn; a run that draws no random number has none.
RunRecord MakeRunRecord(const CLI::App& iCommand, const DatasetOptions& iOptions, const RunContext& iContext);
