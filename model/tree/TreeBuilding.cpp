/*
 * Maps tree algorithms to their keywords and smallest sizes through one table, and sends a
 * distance matrix to the chosen builder. DataTree and ReplicateTree differ only for
 * neighbour-joining, whose tree DataTree roots again. FirstUndefinedPair lets a caller find a bad
 * distance and report it before building.
 */
#include "tree/TreeBuilding.h"

#include <cmath>

#include "Assert.h"
#include "tree/MidpointRoot.h"
#include "tree/NeighborJoining.h"
#include "tree/Upgma.h"

namespace {

struct AlgorithmName {
  TreeAlgorithm mAlgorithm;
  const char* mKeyword;
  std::size_t mMinUnits;
};

// An algorithm needs a row here to be found by value or by keyword; the number is the fewest units
// it takes.
constexpr AlgorithmName kAlgorithms[] = {{TreeAlgorithm::kUpgma, "upgma", 2}, {TreeAlgorithm::kNj, "nj", 3}};

const AlgorithmName& NameOf(TreeAlgorithm iAlgorithm) {
  for (const AlgorithmName& theName : kAlgorithms) {
    if (theName.mAlgorithm == iAlgorithm) return theName;
  }
  YARL_ASSERT(false);
  return kAlgorithms[0];
}

}  // namespace

const char* AlgorithmKeyword(TreeAlgorithm iAlgorithm) { return NameOf(iAlgorithm).mKeyword; }

// The match is exact, case included: "nj" is found, "NJ" gives no value.
std::optional<TreeAlgorithm> AlgorithmFromKeyword(std::string_view iKeyword) {
  for (const AlgorithmName& theName : kAlgorithms) {
    if (iKeyword == theName.mKeyword) return theName.mAlgorithm;
  }
  return std::nullopt;
}

std::size_t MinTreeUnits(TreeAlgorithm iAlgorithm) { return NameOf(iAlgorithm).mMinUnits; }

bool IsRootedAlgorithm(TreeAlgorithm iAlgorithm) { return iAlgorithm == TreeAlgorithm::kUpgma; }

std::optional<std::pair<std::size_t, std::size_t>> FirstUndefinedPair(const DistanceMatrix& iDistances) {
  for (std::size_t i = 0; i < iDistances.mSize; ++i) {
    // Reads only above the diagonal, which is enough for a symmetric matrix; infinite values count
    // as undefined, like those that are not numbers.
    for (std::size_t j = i + 1; j < iDistances.mSize; ++j) {
      if (!std::isfinite(iDistances.At(i, j))) return std::make_pair(i, j);
    }
  }
  return std::nullopt;
}

PhyloTree DataTree(const DistanceMatrix& iDistances, const TreeSettings& iSettings) {
  if (iSettings.mAlgorithm == TreeAlgorithm::kUpgma) return UpgmaTree(iDistances);
  return MidpointRooted(NeighborJoiningTree(iDistances, iSettings.mNoNegative));
}

PhyloTree ReplicateTree(const DistanceMatrix& iDistances, const TreeSettings& iSettings) {
  if (iSettings.mAlgorithm == TreeAlgorithm::kUpgma) return UpgmaTree(iDistances);
  return NeighborJoiningTree(iDistances, iSettings.mNoNegative);
}
