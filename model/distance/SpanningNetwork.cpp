/*
 * Finds the edges of a minimum spanning network, and picks a single tree out of such a network,
 * both by Kruskal's method over a union-find. The network tests a whole run of tied edges before
 * joining any of them, so ties survive; the tree joins after each accepted edge, so a tie is
 * settled by input order.
 */
#include "distance/SpanningNetwork.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

namespace {

// Union-find over the units, with path halving.
class Components {
 public:
  explicit Components(std::size_t iSize) : mParent(iSize) { std::iota(mParent.begin(), mParent.end(), 0u); }
  // Each unit passed on the way is pointed at its grandparent, which shortens later searches; the
  // result is the root that stands for the component.
  std::uint32_t Find(std::uint32_t i) {
    while (mParent[i] != i) i = mParent[i] = mParent[mParent[i]];
    return i;
  }
  // Joining two units of the same component points its root at itself and so changes nothing.
  void Join(std::uint32_t a, std::uint32_t b) { mParent[Find(a)] = Find(b); }

 private:
  std::vector<std::uint32_t> mParent;
};

struct Candidate {
  double mDistance;
  std::uint32_t mFrom;
  std::uint32_t mTo;
};

}  // namespace

// Kruskal's order, a run of equal distances at a time: an edge lies on some
// minimum spanning tree exactly when the shorter edges leave its ends apart.
std::vector<NetworkEdge> MinimumSpanningNetwork(const DistanceMatrix& iMatrix) {
  const std::size_t n = iMatrix.mSize;
  std::vector<Candidate> theCandidates;
  // One slot per pair, n(n - 1)/2, which is 6 for 4 units; the inner condition keeps n = 0 from
  // going below zero.
  theCandidates.reserve(n * (n - (n > 0 ? 1 : 0)) / 2);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = i + 1; j < n; ++j) {
      const double d = iMatrix.At(i, j);
      // NaN has to stay out: it compares false with everything and would break the ordering
      // std::sort relies on.
      if (!std::isnan(d)) theCandidates.push_back({d, static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j)});
    }
  }
  std::sort(theCandidates.begin(), theCandidates.end(),
            [](const Candidate& a, const Candidate& b) { return a.mDistance < b.mDistance; });
  Components theComponents(n);
  std::vector<NetworkEdge> theEdges;
  for (std::size_t theStart = 0; theStart < theCandidates.size();) {
    std::size_t theEnd = theStart;
    while (theEnd < theCandidates.size() && theCandidates[theEnd].mDistance == theCandidates[theStart].mDistance) {
      const Candidate& c = theCandidates[theEnd++];
      // Only strictly shorter edges have been joined at this point. With three units all at
      // distance 1, all three edges are kept; were one distance 2, the two shorter edges would
      // already connect its ends and it would be dropped.
      if (theComponents.Find(c.mFrom) != theComponents.Find(c.mTo)) theEdges.push_back({c.mFrom, c.mTo, c.mDistance});
    }
    // Joining waits until the whole run is tested; joining inside the loop above would drop tied
    // edges according to their sort order.
    for (std::size_t e = theStart; e < theEnd; ++e) theComponents.Join(theCandidates[e].mFrom, theCandidates[e].mTo);
    theStart = theEnd;
  }
  std::sort(theEdges.begin(), theEdges.end(), [](const NetworkEdge& a, const NetworkEdge& b) {
    return a.mFrom != b.mFrom ? a.mFrom < b.mFrom : a.mTo < b.mTo;
  });
  return theEdges;
}

std::vector<NetworkEdge> OneSpanningTree(const std::vector<NetworkEdge>& iEdges, std::size_t iNumUnits) {
  // Kruskal over the network's own edges: every minimum tree lies among them.
  std::vector<std::size_t> theOrder(iEdges.size());
  std::iota(theOrder.begin(), theOrder.end(), std::size_t{0});
  // The sort must be stable, since equal distances keep their order in iEdges and that decides
  // which tied edge enters the tree.
  std::stable_sort(theOrder.begin(), theOrder.end(),
                   [&](std::size_t a, std::size_t b) { return iEdges[a].mDistance < iEdges[b].mDistance; });
  Components theComponents(iNumUnits);
  std::vector<bool> isKept(iEdges.size(), false);
  for (const std::size_t e : theOrder) {
    const auto theFrom = static_cast<std::uint32_t>(iEdges[e].mFrom);
    const auto theTo = static_cast<std::uint32_t>(iEdges[e].mTo);
    if (theComponents.Find(theFrom) == theComponents.Find(theTo)) continue;
    theComponents.Join(theFrom, theTo);
    isKept[e] = true;
  }
  std::vector<NetworkEdge> theTree;
  // Going through iEdges again, rather than theOrder, returns the kept edges in their input order.
  for (std::size_t e = 0; e < iEdges.size(); ++e) {
    if (isKept[e]) theTree.push_back(iEdges[e]);
  }
  return theTree;
}
