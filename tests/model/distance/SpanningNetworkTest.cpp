// The minimum spanning network against every spanning tree enumerated on
// small matrices full of ties, and the genotypes as the network's nodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "ModelFixtures.h"
#include "distance/GenotypeNetwork.h"
#include "distance/SpanningNetwork.h"

namespace {

using EdgeSet = std::set<std::pair<std::size_t, std::size_t>>;

// The union of the edges of all minimum spanning trees, by trying every set
// of n - 1 edges.
EdgeSet BruteForceNetwork(const DistanceMatrix& iMatrix) {
  // Each mask below is one subset of the n(n - 1) / 2 possible edges, 32768 of them for six units,
  // and every further edge doubles the work. The matrix must be fully defined: a NaN weight would
  // pass both weight comparisons.
  const std::size_t n = iMatrix.mSize;
  std::vector<std::pair<std::size_t, std::size_t>> theEdges;
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = i + 1; j < n; ++j) theEdges.emplace_back(i, j);
  }
  double theBest = 1e300;
  EdgeSet theUnion;
  for (unsigned long theMask = 0; theMask < (1ul << theEdges.size()); ++theMask) {
    if (static_cast<std::size_t>(__builtin_popcountl(theMask)) != n - 1) continue;
    std::vector<std::size_t> theParent(n);
    for (std::size_t i = 0; i < n; ++i) theParent[i] = i;
    const auto find = [&](std::size_t i) {
      while (theParent[i] != i) i = theParent[i];
      return i;
    };
    bool isTree = true;
    double theWeight = 0;
    for (std::size_t e = 0; e < theEdges.size() && isTree; ++e) {
      if ((theMask >> e & 1) == 0) continue;
      const std::size_t a = find(theEdges[e].first), b = find(theEdges[e].second);
      // Two ends with the same root would close a cycle. As exactly n - 1 edges are chosen, having
      // no cycle already means that all units are joined, so no separate test for that is needed.
      isTree = a != b;
      theParent[a] = b;
      theWeight += iMatrix.At(theEdges[e].first, theEdges[e].second);
    }
    if (!isTree || theWeight > theBest + 1e-9) continue;
    // A lighter tree makes the edges gathered so far worthless. Weights within 1e-9 count as a
    // tie, and the tied tree adds its edges to the union.
    if (theWeight < theBest - 1e-9) {
      theBest = theWeight;
      theUnion.clear();
    }
    for (std::size_t e = 0; e < theEdges.size(); ++e) {
      if (theMask >> e & 1) theUnion.insert(theEdges[e]);
    }
  }
  return theUnion;
}

}  // namespace

TEST(SpanningNetworkTest, EveryEdgeOfEveryMinimumTreeAndNoOther) {
  std::mt19937 theRandom(11u);
  for (int theTrial = 0; theTrial < 40; ++theTrial) {
    const std::size_t n = 3 + theTrial % 4;  // up to 6 units: 15 edges
    DistanceMatrix m{n, std::vector<double>(n * n, 0.0)};
    for (std::size_t i = 0; i < n; ++i) {
      // Only the weights 1, 2 and 3 occur, so several minimum trees are common and the network
      // usually has more than n - 1 edges. Both halves are filled to keep the matrix symmetric.
      for (std::size_t j = i + 1; j < n; ++j) m.mValues[i * n + j] = m.mValues[j * n + i] = 1 + theRandom() % 3;
    }
    EdgeSet theFound;
    for (const NetworkEdge& e : MinimumSpanningNetwork(m)) {
      EXPECT_EQ(e.mDistance, m.At(e.mFrom, e.mTo));
      // The brute force lists pairs with the smaller index first, so the comparison also requires
      // mFrom < mTo. A set would hide an edge returned twice.
      theFound.emplace(e.mFrom, e.mTo);
    }
    EXPECT_EQ(theFound, BruteForceNetwork(m)) << "trial " << theTrial;
  }
}

// One tree of the network: n - 1 of its edges, joining every unit, as light
// as the lightest tree of the brute force.
TEST(SpanningNetworkTest, OneTreeOfTheNetworkIsAMinimumSpanningTree) {
  std::mt19937 theRandom(5u);
  for (int theTrial = 0; theTrial < 30; ++theTrial) {
    const std::size_t n = 3 + theTrial % 4;
    DistanceMatrix m{n, std::vector<double>(n * n, 0.0)};
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t j = i + 1; j < n; ++j) m.mValues[i * n + j] = m.mValues[j * n + i] = 1 + theRandom() % 2;
    }
    const std::vector<NetworkEdge> theNetwork = MinimumSpanningNetwork(m);
    const std::vector<NetworkEdge> theTree = OneSpanningTree(theNetwork, n);
    ASSERT_EQ(theTree.size(), n - 1) << "trial " << theTrial;
    double theWeight = 0;
    std::vector<std::size_t> theParent(n);
    for (std::size_t i = 0; i < n; ++i) theParent[i] = i;
    const auto find = [&](std::size_t i) {
      while (theParent[i] != i) i = theParent[i];
      return i;
    };
    for (const NetworkEdge& e : theTree) {
      // Together with the size of n - 1 checked above, the absence of cycles shows that the edges
      // join every unit.
      EXPECT_NE(find(e.mFrom), find(e.mTo)) << "a cycle, trial " << theTrial;
      theParent[find(e.mFrom)] = find(e.mTo);
      theWeight += e.mDistance;
    }
    // The lightest tree: Prim's algorithm on the whole matrix.
    std::vector<bool> isIn(n, false);
    std::vector<double> theCost(n, 1e300);
    // A cost of 0 makes unit 0 the start and adds nothing to the total.
    theCost[0] = 0;
    double theBest = 0;
    for (std::size_t k = 0; k < n; ++k) {
      // The value n stands for no unit chosen yet, so the first unit outside the tree is taken
      // whatever its cost.
      std::size_t u = n;
      for (std::size_t i = 0; i < n; ++i) {
        if (!isIn[i] && (u == n || theCost[i] < theCost[u])) u = i;
      }
      isIn[u] = true;
      theBest += theCost[u];
      // Costs of units already in the tree may drop here as well, which does no harm: their cost
      // has been added and isIn keeps them from being chosen again.
      for (std::size_t i = 0; i < n; ++i) theCost[i] = std::min(theCost[i], m.At(u, i));
    }
    EXPECT_DOUBLE_EQ(theWeight, theBest) << "trial " << theTrial;
  }
  // Units apart stay apart: a forest.
  const double x = std::numeric_limits<double>::quiet_NaN();
  // Units 0 and 1 are 1 apart and unit 2 has no defined distance to either, so three units give
  // one edge instead of two.
  const DistanceMatrix m{3, {0, 1, x, 1, 0, x, x, x, 0}};
  EXPECT_EQ(OneSpanningTree(MinimumSpanningNetwork(m), 3).size(), 1u);
}

TEST(SpanningNetworkTest, UndefinedPairsAreNoEdges) {
  const double x = std::numeric_limits<double>::quiet_NaN();
  const DistanceMatrix m{3, {0, 1, x, 1, 0, x, x, x, 0}};
  const std::vector<NetworkEdge> theEdges = MinimumSpanningNetwork(m);
  ASSERT_EQ(theEdges.size(), 1u);
  EXPECT_EQ(theEdges[0].mFrom, 0u);
  EXPECT_EQ(theEdges[0].mTo, 1u);
}

TEST(SpanningNetworkTest, GenotypesAreNodesWithTheirPopulations) {
  // Genotypes: 1 = rows 0, 2 (120/124 in either order) and 4; 2 = row 1; 3 = row 3.
  auto theModel = LoadModel("120/124\t88/88\n120/120\t88/88\n124/120\t88/88\n120/120\t90/90\n120/124\t88/88\n");
  // Rows 0 to 2 form the first population, rows 3 and 4 the second.
  theModel->mPops.SetParts({3, 2});
  const GenotypeNetwork theNetwork = BuildGenotypeNetwork(*theModel, {DistanceMethod::kDiss, {}});
  ASSERT_EQ(theNetwork.mNodes.size(), 3u);
  EXPECT_EQ(theNetwork.mNodes[0].mRows, (std::vector<unsigned int>{0, 2, 4}));
  // Of the rows 0, 2 and 4 of this genotype, two lie in the first population and one in the
  // second.
  EXPECT_EQ(theNetwork.mNodes[0].mPopCounts, (std::vector<int>{2, 1}));
  EXPECT_EQ(theNetwork.mNodes[2].mPopCounts, (std::vector<int>{0, 1}));
  // Distances 1-2: 1, 1-3: 3, 2-3: 2: the tree is 1-2, 2-3.
  ASSERT_EQ(theNetwork.mEdges.size(), 2u);
  EXPECT_EQ(theNetwork.mEdges[0].mDistance, 1.0);
  // Node indices start at 0, so this is genotype 2 joined to genotype 3; the lighter edge is
  // expected before it.
  EXPECT_EQ(theNetwork.mEdges[1].mFrom, 1u);
  EXPECT_EQ(theNetwork.mEdges[1].mDistance, 2.0);
}
