// The run of "Test for partitions (haploids only)", and the size of its
// search, which both front ends tell before it starts.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>

#include "Progress.h"
#include "runs/AnalysisRun.h"
#include "snp/PackedDiversity.h"
#include "snp/PackedGenotypes.h"

struct PartitionsSettings {
  unsigned int mNumRandomizations = 0;  // randomised datasets to search too; 0 for none
};

// The most isolates of SNP data the command line searches: the most whose
// splits are counted, up to 10^18 (TessarinModel::kMaxCountedSplits).
inline constexpr unsigned int kMaxSnpPartitionIsolates = 60;

// Why the search cannot be made on these data, or null when it can.
const char* PartitionsRefusal(const TessarinModel& iModel);
// The same for data of iPloidy (1 or 2) with iNumIsolates isolates.
const char* PartitionsRefusal(int iPloidy, unsigned int iNumIsolates);

// Writes how many splits the search tests, per dataset and in all. Returns
// true when that is so many that the user should confirm the search first.
bool WriteSearchSize(std::ostream& ioOut, const TessarinModel& iModel, unsigned int iNumRandomizations);
// The same for iNumIsolates isolates, iCountSteps(limit) giving the cost of
// the fast search of the observed data as CountSplitSearchSteps does.
bool WriteSearchSize(std::ostream& ioOut, unsigned int iNumIsolates, unsigned int iNumRandomizations,
                     const std::function<std::uint64_t(std::uint64_t)>& iCountSteps);

struct PartitionsRunResult : RunResult {
  int mNumObserved = 0;  // partitions found in the observed data
  int mTotal = 0;        // partitions found in all datasets
};

PartitionsRunResult RunPartitions(TessarinModel& ioModel, const RunContext& iContext,
                                  const PartitionsSettings& iSettings);
// The same on haploid SNP data in the packed store, grouped and spread over
// jobs as iDataSettings say; iProgress (may be null) is told of every
// randomised dataset.
PartitionsRunResult RunPartitions(const PackedGenotypes& iData, const PackedRunSettings& iDataSettings,
                                  yarl::ProgressObserver* iProgress, const RunContext& iContext,
                                  const PartitionsSettings& iSettings);
