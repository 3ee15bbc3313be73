// The run of a tree of the isolates (or populations): UPGMA or
// neighbour-joining from a distance, written in Newick to
// NAME.METHOD.ALGORITHM.tree with the bootstrap support of its branches;
// with bootstrapping, the bootstrap trees one a line in
// NAME.METHOD.ALGORITHM.boot; with a figure, the dendrogram in
// NAME.METHOD.ALGORITHM.svg. Only the command line offers it.
#pragma once

#include <functional>

#include <cstddef>
#include <string>
#include <vector>

#include "data/Partition.h"
#include "distance/GenotypeDistances.h"
#include "runs/AnalysisRun.h"
#include "snp/PackedGenotypes.h"
#include "tree/PhyloTree.h"
#include "tree/TreeBuilding.h"

struct TreeRunSettings {
  DistanceSettings mDistance;
  TreeSettings mTree;
  bool mBetweenPopulations = false;  // a tip per population, from pooled allele frequencies
  std::size_t mNumBootstraps = 0;    // 0: no bootstrapping
  unsigned int mNumJobs = 1;
  bool mDoFigure = false;
  std::vector<std::string> mNames;     // of the units (isolates or populations)
  std::vector<std::string> mPopNames;  // of the populations, for the figure's colours
  std::vector<std::size_t> mUnitPops;  // the population of each unit, for the figure's colours
  std::string mSubtitle;               // of the figure
};

struct TreeRunResult {
  PhyloTree mTree;  // with the supports, when bootstrapped
  std::string mTreeName;
  std::string mBootName;  // empty without bootstrapping
  std::string mSvgName;   // empty without a figure
};

// The distances between the units the settings ask for, as per-locus terms:
// the one place a tree reads distances from, on the text table or on SNP
// data in the packed store grouped by iPops (iData must outlive the terms).
LocusDistanceTerms TreeDistanceTerms(const TessarinModel& iModel, const TreeRunSettings& iSettings);
LocusDistanceTerms TreeDistanceTerms(const PackedGenotypes& iData, const Partition& iPops,
                                     const TreeRunSettings& iSettings);
// The population of each unit: its own for populations, else its isolate's.
std::vector<std::size_t> TreeUnitPopulations(const Partition& iPops, bool iBetweenPopulations);

// The tree of the units of iTerms and, with bootstrapping, each bootstrap
// tree handed to iEachBootstrap in order on the calling thread, the tree of
// the data labelled with the supports. Throws yarl::Error naming two units
// whose distance is not finite. Bootstrap draws start from the context's
// seed; the context's stage observer is told of each stage.
PhyloTree BuildTree(const LocusDistanceTerms& iTerms, const RunContext& iContext, const TreeRunSettings& iSettings,
                    const std::function<void(std::size_t, const PhyloTree&)>& iEachBootstrap);

// The tree of the units of iTerms. Throws yarl::Error naming two units
// whose distance is not finite, and the program's file errors. Bootstrap
// draws start from the context's seed.
TreeRunResult RunTree(const LocusDistanceTerms& iTerms, const RunContext& iContext, const TreeRunSettings& iSettings);
