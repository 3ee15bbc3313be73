// The run of the analysis of molecular variance on the diss distance: the
// table, written to NAME.amova after the settings block. Only the command
// line offers it.
#pragma once

#include <string>

#include "distance/Amova.h"
#include "runs/AnalysisRun.h"

struct AmovaRunSettings {
  AmovaDesign mDesign;
  std::string mDesignNote;     // the levels, e.g. "region > population"
  long mNumRandomizations = 0;  // permutations per Phi statistic; 0 for none
};

// The suffix of the AMOVA file.
inline constexpr const char* kAmovaFileSuffix = ".amova";

struct AmovaRunResult {
  AmovaResult mAmova;     // of a piece: its permutations' counts only
  std::string mFileName;  // the AMOVA file, or the piece file
  bool mIsPiece = false;
};

// With a piece asked for in iContext, only the piece file is written.
AmovaRunResult RunAmova(TessarinModel& ioModel, const RunContext& iContext, const AmovaRunSettings& iSettings);
