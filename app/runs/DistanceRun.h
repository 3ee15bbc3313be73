// The run of the distance matrix: between isolates or populations, written
// as a relaxed PHYLIP matrix to NAME.METHOD.dist (no settings block: PHYLIP
// readers need the count first). Only the command line offers it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "distance/GenotypeDistances.h"
#include "runs/AnalysisRun.h"
#include "snp/PackedGenotypes.h"

struct DistanceRunSettings {
  DistanceSettings mDistance;
  bool mBetweenPopulations = false;  // populations' pooled frequencies instead of isolates
  std::vector<std::string> mNames;   // of the isolates, or of the populations
};

struct DistanceRunResult {
  std::string mFileName;
  std::size_t mNumUnits = 0;
  std::size_t mNumUndefined = 0;  // pairs with no locus typed in both
};

DistanceRunResult RunDistance(const TessarinModel& iModel, const RunContext& iContext,
                              const DistanceRunSettings& iSettings);
// The same on SNP data in the packed store, grouped by iPops, with the pairs
// of isolates spread over iNumJobs threads (the file does not depend on
// them). Not Bruvo's distance.
DistanceRunResult RunDistance(const PackedGenotypes& iData, const Partition& iPops, unsigned int iNumJobs,
                              const RunContext& iContext, const DistanceRunSettings& iSettings);
