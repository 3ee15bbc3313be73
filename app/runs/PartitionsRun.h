// The run of "Test for partitions (haploids only)", and the size of its
// search, which both front ends tell before it starts.
#pragma once

#include <iosfwd>

#include "runs/AnalysisRun.h"

struct PartitionsSettings {
  unsigned int mNumRandomizations = 0;  // randomised datasets to search too; 0 for none
};

// Why the search cannot be made on these data, or null when it can.
const char* PartitionsRefusal(const TessarinModel& iModel);

// Writes how many splits the search tests, per dataset and in all. Returns
// true when that is so many that the user should confirm the search first.
bool WriteSearchSize(std::ostream& ioOut, const TessarinModel& iModel, unsigned int iNumRandomizations);

struct PartitionsRunResult : RunResult {
  int mNumObserved = 0;  // partitions found in the observed data
  int mTotal = 0;        // partitions found in all datasets
};

PartitionsRunResult RunPartitions(TessarinModel& ioModel, const RunContext& iContext,
                                  const PartitionsSettings& iSettings);
