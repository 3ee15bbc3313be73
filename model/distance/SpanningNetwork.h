// The minimum spanning network of a distance matrix: every edge that lies on
// some minimum spanning tree, so that tied distances keep all their edges and
// the network does not depend on the order of the units. Pairs without a
// distance (NaN) are no edges; units they leave apart form separate trees.
#pragma once

#include <cstddef>
#include <vector>

#include "distance/GenotypeDistances.h"

struct NetworkEdge {
  std::size_t mFrom = 0;  // mFrom < mTo
  std::size_t mTo = 0;
  double mDistance = 0.0;
};

// The edges ordered by mFrom, then mTo.
std::vector<NetworkEdge> MinimumSpanningNetwork(const DistanceMatrix& iMatrix);

// One minimum spanning tree (a forest where units are apart) taken from the
// edges of a network over iNumUnits units: ties are broken by the order of
// the units, the edge of the lower units first. Ordered as iEdges.
std::vector<NetworkEdge> OneSpanningTree(const std::vector<NetworkEdge>& iEdges, std::size_t iNumUnits);
