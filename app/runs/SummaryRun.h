// The run of the clonality summary: the table of every population and of all
// isolates, written to the .summary file. Only the command line offers it.
#pragma once

#include <string>

#include "runs/AnalysisRun.h"
#include "clonality/ClonalitySummary.h"

struct SummaryRunResult {
  ClonalitySummary mSummary;
  std::string mFileName;  // the .summary file written, or the piece file
};

// With a piece asked for in iContext, only the piece file is written, and
// the rows' P values are left empty.
SummaryRunResult RunSummary(TessarinModel& ioModel, const RunContext& iContext, const SummarySettings& iSettings);
