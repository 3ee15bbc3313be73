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

struct AmovaRunResult {
  AmovaResult mAmova;
  std::string mFileName;
};

AmovaRunResult RunAmova(TessarinModel& ioModel, const RunContext& iContext, const AmovaRunSettings& iSettings);
