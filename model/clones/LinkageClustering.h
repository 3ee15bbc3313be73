// Agglomerative hierarchical clustering of units (multilocus genotypes) from
// their distance matrix, by the farthest neighbour (complete linkage), the
// average neighbour (the mean distance over the pairs of members) or the
// nearest neighbour (single linkage). At each step the two clusters of the
// smallest linkage distance merge; ties go to the pair whose first units
// come first. Undefined distances (NaN) never merge.
//
// Cost: O(n^2) memory (the matrix and a heap of candidate pairs per
// cluster) and O(n^2 log n) time.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "distance/GenotypeDistances.h"

enum class Linkage { kFarthest, kAverage, kNearest };

inline constexpr Linkage kLinkages[] = {Linkage::kFarthest, Linkage::kAverage, Linkage::kNearest};

// The word naming a linkage on the command line and in files ("farthest").
const char* LinkageKeyword(Linkage iLinkage);
std::optional<Linkage> LinkageFromKeyword(std::string_view iKeyword);

// One merge: the clusters named by their first (smallest) units, and their
// linkage distance when they merged.
struct ClusterMerge {
  std::size_t mFirst = 0;
  std::size_t mSecond = 0;  // greater than mFirst
  double mDistance = 0.0;
};

struct Dendrogram {
  std::size_t mNumUnits = 0;
  std::vector<ClusterMerge> mMerges;  // in the order made; only finite distances
};

Dendrogram ClusterByLinkage(const DistanceMatrix& iDistances, Linkage iLinkage);

// The cluster of every unit once the merges are made in order while their
// distance is at most iThreshold, numbered from 0 in the order of the
// clusters' first units.
std::vector<std::size_t> CutDendrogram(const Dendrogram& iDendrogram, double iThreshold);

// The merge distances in increasing order.
std::vector<double> MergeDistances(const Dendrogram& iDendrogram);

// The midpoint of the widest gap between consecutive distances among the
// smaller half of iMerges (sorted; the gap from 0 to the first counts, and
// the first of equally wide gaps is taken). NaN when there is no merge.
double SuggestedThreshold(const std::vector<double>& iMerges);
