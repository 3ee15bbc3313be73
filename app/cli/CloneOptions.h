// The options that merge multilocus genotypes into multilocus lineages:
// --threshold D, --algorithm farthest|average|nearest and the distance
// (--method, --repeats: the command's own, or added here with diss by
// default). One call adds them to a command; the lineages then take the
// place of the genotypes in what the command counts and, with
// --clone-correct, in what it keeps.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "clones/Lineages.h"
#include "cli/DatasetOptions.h"
#include "cli/DistanceOptions.h"

namespace CLI {
class App;
class Option;
}

// How a command uses the lineages: it counts them or draws them (summary,
// msn), or they act only through --clone-correct (diversity, amova, distance).
enum class LineageUse { kCounted, kCloneCorrection };

struct CloneOptions {
  std::string mThreshold;  // as typed; empty: none
  std::string mAlgorithm = "farthest";
  DistanceOptions mOwnDistance;                // --method and --repeats when the command has none
  const DistanceOptions* mDistance = nullptr;  // the distance in use: the command's or mOwnDistance
};

// Adds the options and sets ioDataset.mLineages, which the loading of the
// data calls; it gives no lineages when the threshold merges no genotypes. iShared: the command's own distance options, or none. The
// parsing refuses --algorithm (and a --method or --repeats added here)
// without --threshold, and for kCloneCorrection --threshold without
// --clone-correct.
void AddCloneOptions(CLI::App& ioCommand, CloneOptions& oOptions, DatasetOptions& ioDataset,
                     const DistanceOptions* iShared, LineageUse iUse);

// --threshold and --algorithm alone, for a command that clusters the
// genotypes itself; --algorithm needs --threshold. Returns --threshold.
CLI::Option* AddThresholdOptions(CLI::App& ioCommand, CloneOptions& oOptions, const std::string& iThresholdHelp);

// --threshold and --algorithm as one settings value, or none without
// --threshold. Throws UsageError as ResolveDistanceSettings does.
std::optional<LineageSettings> ResolveLineageSettings(const CloneOptions& iOptions, const TessarinModel& iModel);

// The multilocus lineage of every row of iModel, numbered from 0 by first
// row, as iOptions merge the genotypes; empty without a threshold or when it
// merges no genotypes (the lineages are then the genotypes).
std::vector<unsigned int> MergedLineages(const CloneOptions& iOptions, const TessarinModel& iModel);
// The same on SNP data in the packed store, the distances spread over
// iNumJobs threads (the result does not depend on them). Throws UsageError
// for Bruvo's distance, which SNP data cannot have.
std::vector<unsigned int> MergedPackedLineages(const CloneOptions& iOptions, const PackedGenotypes& iData,
                                               unsigned int iNumJobs);

// A threshold as typed: a finite number of 0 or more. Throws UsageError
// naming --threshold.
double ParseThreshold(const std::string& iText);
