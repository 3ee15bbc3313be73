// Midpoint rooting: the root is put halfway along the longest path between
// two tips (of equal longest paths, the one between the lowest pair of
// units), on a branch, which it cuts in two, or on a node it falls on.
#pragma once

#include "tree/PhyloTree.h"

// iTree read as unrooted (its root's place is forgotten). O(n^2) time.
PhyloTree MidpointRooted(const PhyloTree& iTree);
