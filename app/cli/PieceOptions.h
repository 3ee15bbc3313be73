// --replicates FROM-TO: the commands that randomise compute only those
// replicates and write one piece file, for tessarin merge to join with the
// run's other pieces into the files the whole run writes.
#pragma once

#include <string>

#include "cli/DatasetOptions.h"
#include "runs/AnalysisRun.h"

namespace CLI {
class App;
}

struct PieceOptions {
  std::string mReplicates;  // as typed; empty: the whole run
};

void AddPieceOptions(CLI::App& ioCommand, PieceOptions& oOptions);

// The command's options that shape its results, as typed and in the order
// the command lists them: every option but those of where the files go,
// how the work is spread and shown, and the piece itself.
std::string ResultSettings(const CLI::App& iCommand);

// Throws UsageError when a piece is asked for without --seed: each piece
// would draw a seed of its own. Called before the run would draw one.
void RefuseUnseededPiece(const PieceOptions& iOptions, const DatasetOptions& iDataset);

// Puts the piece asked for into ioContext, if any. iNumReplicates is the
// run's number of replicates, iSubtitle its figures' subtitle. Throws
// UsageError when the range does not fit the run, or with --figures (the
// merge draws them).
void RequestPiece(const CLI::App& iCommand, const PieceOptions& iOptions, const DatasetOptions& iDataset,
                  long iNumReplicates, bool iDoFigures, const std::string& iSubtitle, RunContext& ioContext);
