// Bootstrapping the loci: each replicate draws as many loci as the data
// have, with replacement, and builds a tree from the distances over them (a
// weighted sum of the loci's terms, the data read once). The draws are made
// in replicate order from one generator, and the trees handed back in that
// order, so the results are the same for any number of jobs.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "RandomService.h"
#include "distance/GenotypeDistances.h"
#include "tree/PhyloTree.h"
#include "tree/TreeBuilding.h"

struct BootstrapSettings {
  TreeSettings mTree;
  std::size_t mNumReplicates = 0;
  unsigned int mNumJobs = 1;
  const char* mMethodName = "";    // the distance, for messages
  std::vector<std::string> mNames;  // of the units, for messages
};

// Calls iEachTree(replicate, tree) for replicates 0 .. B - 1 in order, on the
// calling thread. Throws yarl::Error naming the replicate and two units when
// a replicate has a distance that is not finite.
void BootstrapTrees(const LocusDistanceTerms& iTerms, const BootstrapSettings& iSettings, yarl::RandomService& ioRng,
                    const std::function<void(std::size_t, const PhyloTree&)>& iEachTree);
