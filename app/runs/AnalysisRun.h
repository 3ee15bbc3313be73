// What every analysis run needs besides its own settings, and what it gives
// back. A run is the part of a command that both front ends share: the
// interactive dialogue and the command line each gather the settings, then
// call the same run, which opens the result files, drives the model and
// closes the files.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/TessarinModel.h"
#include "runs/PieceFile.h"

// A run cut by replicates: only mFirst to mLast are computed (or, for a run
// along the genome, the windows mFirstWindow to mLastWindow), and the
// result files are gathered into one piece file (runs/PieceFiles.h).
struct PieceRequest {
  PieceRun mRun;
  std::string mSubtitle;  // the figures' subtitle, for the merge to draw them
  long mFirst = 1;
  long mLast = 0;
  long mFirstWindow = 1;
  long mLastWindow = 0;
};

struct RunContext {
  std::string mDataPath;    // the data file as the user named it
  std::string mOutputBase;  // result files are named as if this were the data file
  bool mIsStaged = false;   // result files appear only when the whole run has succeeded
  std::optional<long> mSeed;  // the random numbers of the run start here; none: they go on as they were
  std::function<void(const char*)> mStage;  // told of each stage of the run; may be empty
  std::optional<PieceRequest> mPiece;  // write only a piece of the run
};

struct RunResult {
  std::vector<StatSummary> mStats;                         // observed results with their P values
  std::vector<std::pair<std::string, std::string>> mFiles;  // kind and name of each file written
};

// Tells iContext's stage observer, if any, that iStage begins.
inline void ReportStage(const RunContext& iContext, const char* iStage) {
  if (iContext.mStage) iContext.mStage(iStage);
}

// Seeds the model's random numbers when the context has a seed.
inline void SeedRun(TessarinModel& ioModel, const RunContext& iContext) {
  if (iContext.mSeed) ioModel.SetSeed(*iContext.mSeed);
}
