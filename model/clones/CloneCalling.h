// The clone calling of a dataset: the MLG and the MLL of every isolate, the
// merge distances of the three linkages with their suggested thresholds, the
// distances between MLGs, and optionally pgen and psex; and the .clones file
// that holds them.
#pragma once

#include <array>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "clones/Lineages.h"
#include "clones/Pgen.h"
#include "data/ResultFileHead.h"

class PackedGenotypes;
class Partition;

struct CloneCallSettings {
  std::optional<double> mThreshold;  // none: the MLLs are the MLGs
  Linkage mLinkage = Linkage::kFarthest;
  DistanceSettings mDistance;
  std::optional<PgenSettings> mPgen;  // none: no pgen nor psex
};

struct CloneCalling {
  GenotypeGroups mGenotypes;
  std::vector<unsigned int> mLineageOfRow;
  std::size_t mNumLineages = 0;
  // Per linkage, in the order of kLinkages: the merge distances, increasing,
  // and the suggested threshold (NaN without a merge).
  std::array<std::vector<double>, 3> mMerges;
  std::array<double, 3> mSuggested{};
  std::vector<double> mPairDistances;  // between MLGs, each pair once
  std::optional<PgenResult> mPgen;
};

CloneCalling CallClones(const TessarinModel& iModel, const CloneCallSettings& iSettings);
// The same on SNP data in the packed store grouped by iPops: the genotypes
// by hashing the rows, the distances between their first rows spread over
// iNumJobs threads (the result does not depend on them), pgen from the
// allele copies of each site. Not Bruvo's distance.
CloneCalling CallClones(const PackedGenotypes& iData, const Partition& iPops, const CloneCallSettings& iSettings,
                        unsigned int iNumJobs);

// The merge distances of the linkage of that keyword.
const std::vector<double>& MergesOf(const CloneCalling& iCalling, Linkage iLinkage);

// The data's part of a result file's opening, whichever store holds them.
struct DataOpening {
  ResultFileOpening mSettings;  // the settings report with the run's record
  ResultFileOpening mListing;   // the listing of the data
};
DataOpening OpeningOf(const TessarinModel& iModel);

// After the opening (the data's settings, then the calling's): the table
// "isolate population MLG MLL" (with "log.pgen psex" when computed), one
// row per isolate in data order with MLG and MLL numbered from 1; then the
// table "algorithm merges", a row per linkage; then a line "suggested
// ALGORITHM VALUE" per linkage. iPops: the populations of the rows.
void WriteClonesFile(std::ostream& oStream, const DataOpening& iOpening, const Partition& iPops,
                     const CloneCalling& iCalling, const CloneCallSettings& iSettings,
                     const std::vector<std::string>& iIsolateNames, const std::vector<std::string>& iPopNames);
