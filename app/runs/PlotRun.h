// The run of "Plot genotypic diversity vs number of loci".
#pragma once

#include "runs/AnalysisRun.h"

// The dialogue's bounds on the number of samplings.
inline constexpr long kMinSamplings = 10;
inline constexpr long kMaxSamplings = 1000;

struct PlotSettings {
  int mNumSamplings = 100;  // random sets of loci per number of loci, kMinSamplings to kMaxSamplings
};

// Why the plot cannot be drawn for these data, or null when it can.
const char* PlotRefusal(const TessarinModel& iModel);

RunResult RunPlot(TessarinModel& ioModel, const RunContext& iContext, const PlotSettings& iSettings);
