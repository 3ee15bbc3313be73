// The run of the clonality summary: the table of every population and of all
// isolates, written to the .summary file. Only the command line offers it.
#pragma once

#include <string>

#include "runs/AnalysisRun.h"
#include "clonality/ClonalitySummary.h"
#include "snp/PackedDiversity.h"
#include "snp/PackedGenotypes.h"

struct SummaryRunResult {
  ClonalitySummary mSummary;
  std::string mFileName;  // the .summary file written, or the piece file
};

// With a piece asked for in iContext, only the piece file is written, and
// the rows' P values are left empty.
SummaryRunResult RunSummary(TessarinModel& ioModel, const RunContext& iContext, const SummarySettings& iSettings);
// The same on SNP data in the packed store, grouped, randomised and spread
// over jobs as iDataSettings say; iProgress (may be null) is told of the
// randomisations; a piece as on the text table.
SummaryRunResult RunSummary(const PackedGenotypes& iData, const PackedRunSettings& iDataSettings,
                            yarl::ProgressObserver* iProgress, const RunContext& iContext,
                            const SummarySettings& iSettings);
