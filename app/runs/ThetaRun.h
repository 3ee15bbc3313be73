// The run of "Population differentiation analysis".
#pragma once

#include "runs/AnalysisRun.h"
#include "plot/Combination.h"
#include "Progress.h"
#include "snp/PackedDiversity.h"
#include "snp/PackedGenotypes.h"

struct ThetaSettings {
  Combination mSelection;            // the populations analysed, numbered from 0
  bool mIsAll = true;                // all populations: the file is named ".all.theta"
  unsigned int mNumRandomizations = 0;  // randomised datasets; 0 for none
};

struct ThetaRunResult : RunResult {
  double mTheta = 0.0;  // theta of the observed data
};

// Why theta cannot be computed for these data, or null when it can.
const char* ThetaRefusal(const TessarinModel& iModel);
// The same refusal, said when a selection holds fewer than two populations.
extern const char* const kThetaTooFewPops;

ThetaRunResult RunTheta(TessarinModel& ioModel, const RunContext& iContext, ThetaSettings iSettings);
// The same on SNP data in the packed store, grouped and spread over jobs as
// iDataSettings say; iProgress (may be null) is told of every randomisation.
ThetaRunResult RunTheta(const PackedGenotypes& iData, const PackedRunSettings& iDataSettings,
                        yarl::ProgressObserver* iProgress, const RunContext& iContext, ThetaSettings iSettings);
