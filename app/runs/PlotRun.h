// The run of "Plot genotypic diversity vs number of loci".
#pragma once

#include <vector>

#include "Progress.h"
#include "runs/AnalysisRun.h"
#include "snp/PackedDiversity.h"
#include "snp/PackedGenotypes.h"

// The dialogue's bounds on the number of samplings.
inline constexpr long kMinSamplings = 10;
inline constexpr long kMaxSamplings = 1000;

struct PlotSettings {
  int mNumSamplings = 100;  // random sets of loci per number of loci, kMinSamplings to kMaxSamplings
  // The numbers of loci plotted, ascending; empty: every number.
  std::vector<unsigned int> mLociCounts;
};

// Why the plot cannot be drawn for these data, or null when it can.
const char* PlotRefusal(const TessarinModel& iModel);
// The same for a number of loci.
const char* PlotRefusal(std::size_t iNumLoci);

RunResult RunPlot(TessarinModel& ioModel, const RunContext& iContext, const PlotSettings& iSettings);
// The same on SNP data in the packed store, spread over jobs as
// iDataSettings say; iProgress (may be null) is told of every sample.
RunResult RunPlot(const PackedGenotypes& iData, const PackedRunSettings& iDataSettings,
                  yarl::ProgressObserver* iProgress, const RunContext& iContext, const PlotSettings& iSettings);
