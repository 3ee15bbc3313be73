// The run of the minimum spanning network of the multilocus genotypes:
// NAME.msn.graphml and its drawing NAME.msn.svg. Only the command line
// offers it.
#pragma once

#include <string>
#include <vector>

#include "distance/GenotypeNetwork.h"
#include "runs/AnalysisRun.h"
#include "snp/PackedGenotypes.h"

struct MsnRunSettings {
  DistanceSettings mDistance;
  std::vector<std::string> mIsolateNames;
  std::vector<std::string> mPopNames;
  bool mIsOneTree = false;          // one minimum spanning tree, not every tied edge (file and figure)
  bool mIsLabelledByNames = false;  // genotypes labelled by their isolates' names, not their numbers
  std::vector<unsigned int> mLineageOfRow;  // a node per lineage (numbered from 0 in order of first row); empty: per genotype
};

struct MsnRunResult {
  GenotypeNetwork mNetwork;
  std::string mGraphmlName;
  std::string mSvgName;
};

// The drawing's layout starts from the context's seed (1 without one); its
// title names the data, the distance and the seed.
MsnRunResult RunMsn(const TessarinModel& iModel, const RunContext& iContext, const MsnRunSettings& iSettings);
// The same on SNP data in the packed store grouped by iPops, the distances
// spread over iNumJobs threads (the files do not depend on them).
MsnRunResult RunMsn(const PackedGenotypes& iData, const Partition& iPops, unsigned int iNumJobs,
                    const RunContext& iContext, const MsnRunSettings& iSettings);
