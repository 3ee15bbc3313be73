// Neighbour-joining (Saitou and Nei 1987) in the formulation of Studier and
// Keppler (1988): with m clusters left and r_i the sum of i's distances,
// the pair with the smallest Q = (m - 2) d_ij - (r_i + r_j) joins; i's branch
// is d_ij / 2 + (r_i - r_j) / (2 (m - 2)), j's the rest of d_ij, and the new
// cluster's distance to k is (d_ik + d_jk - d_ij) / 2. Of equal smallest Q,
// the pair with the lowest indices joins first, a cluster counting as its
// first unit in data order.
#pragma once

#include "distance/GenotypeDistances.h"
#include "tree/PhyloTree.h"

// The unrooted tree of iDistances (at least three units, every distance
// finite), its root the last cluster joined, with three children. Negative
// branch lengths are kept, unless iNoNegative: then such a branch is set to
// 0 and its length taken from its sister's, so the two still add up to d_ij.
// O(n^2) memory and O(n^3) time.
PhyloTree NeighborJoiningTree(const DistanceMatrix& iDistances, bool iNoNegative);
