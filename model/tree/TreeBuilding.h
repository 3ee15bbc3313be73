// The tree-building methods by name, and the trees a run draws from a
// distance matrix: the tree of the data (neighbour-joining's rooted at the
// midpoint), and bootstrap trees (neighbour-joining's left unrooted, as
// consensus tools take them).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "distance/GenotypeDistances.h"
#include "tree/PhyloTree.h"

enum class TreeAlgorithm { kUpgma, kNj };

struct TreeSettings {
  TreeAlgorithm mAlgorithm = TreeAlgorithm::kUpgma;
  bool mNoNegative = false;  // neighbour-joining: negative branches set to 0
};

// The word naming an algorithm on the command line and in file names ("nj").
const char* AlgorithmKeyword(TreeAlgorithm iAlgorithm);
std::optional<TreeAlgorithm> AlgorithmFromKeyword(std::string_view iKeyword);
// The fewest units the algorithm makes a tree of: 2, or 3 for neighbour-joining.
std::size_t MinTreeUnits(TreeAlgorithm iAlgorithm);
// Whether the algorithm's branches are clades (UPGMA) rather than splits.
bool IsRootedAlgorithm(TreeAlgorithm iAlgorithm);

// The first pair of units (in data order) whose distance is not finite.
std::optional<std::pair<std::size_t, std::size_t>> FirstUndefinedPair(const DistanceMatrix& iDistances);

// The trees of a matrix of finite distances with at least MinTreeUnits units.
PhyloTree DataTree(const DistanceMatrix& iDistances, const TreeSettings& iSettings);
PhyloTree ReplicateTree(const DistanceMatrix& iDistances, const TreeSettings& iSettings);
