// The merge of a run's pieces: checks that they are pieces of one run
// holding every replicate exactly once, and writes the result files the
// whole run writes, byte for byte, named from iOutputBase. The pieces are
// read one at a time (their texts are copied, never held), so the memory
// needed is that of one piece's tally.
#pragma once

#include <string>
#include <vector>

#include "runs/AnalysisRun.h"

struct MergeResult : RunResult {
  std::string mSubtitle;  // the figures' subtitle of the run
};

// Throws FormatError naming the pieces when they do not make one whole run.
MergeResult RunMerge(const std::vector<std::string>& iPiecePaths, const std::string& iOutputBase, bool iIsStaged);
