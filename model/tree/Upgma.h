// Average linkage (UPGMA; Sokal and Michener 1958): the two closest clusters
// are joined at half their distance, and a cluster's distance to another is
// the mean of the distances between their units. Of equal smallest
// distances, the pair of clusters with the lowest indices joins first, a
// cluster counting as its first unit in data order.
#pragma once

#include "distance/GenotypeDistances.h"
#include "tree/PhyloTree.h"

// The rooted, ultrametric tree of iDistances (at least two units, every
// distance finite). O(n^2) memory; each step finds the closest pair from
// every cluster's nearest neighbour, kept up to date.
PhyloTree UpgmaTree(const DistanceMatrix& iDistances);
