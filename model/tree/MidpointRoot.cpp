#include "tree/MidpointRoot.h"

#include <cmath>
#include <limits>
#include <cstddef>
#include <utility>
#include <vector>

#include "Assert.h"

namespace {

struct Edge {
  int mTo = 0;
  double mLength = 0.0;
};

using Adjacency = std::vector<std::vector<Edge>>;

// The undirected branches of the tree; a root of two children is passed
// through, its two branches made one.
Adjacency Branches(const PhyloTree& iTree) {
  Adjacency theBranches(iTree.mNodes.size());
  for (std::size_t v = 0; v < iTree.mNodes.size(); ++v) {
    const TreeNode& theNode = iTree.mNodes[v];
    if (theNode.mParent < 0) continue;
    theBranches[v].push_back({theNode.mParent, theNode.mLength});
    theBranches[static_cast<std::size_t>(theNode.mParent)].push_back({static_cast<int>(v), theNode.mLength});
  }
  const auto theRoot = static_cast<std::size_t>(iTree.mRoot);
  if (theBranches[theRoot].size() == 2) {
    const Edge x = theBranches[theRoot][0];
    const Edge y = theBranches[theRoot][1];
    for (Edge& e : theBranches[static_cast<std::size_t>(x.mTo)]) {
      if (e.mTo == iTree.mRoot) e = {y.mTo, x.mLength + y.mLength};
    }
    for (Edge& e : theBranches[static_cast<std::size_t>(y.mTo)]) {
      if (e.mTo == iTree.mRoot) e = {x.mTo, x.mLength + y.mLength};
    }
    theBranches[theRoot].clear();
  }
  return theBranches;
}

// Distances along the tree from iFrom to every node, and the node before each on the way.
void Walk(const Adjacency& iBranches, int iFrom, std::vector<double>& oDistance, std::vector<int>& oPrevious) {
  oDistance.assign(iBranches.size(), 0.0);
  oPrevious.assign(iBranches.size(), -1);
  std::vector<int> theStack{iFrom};
  oPrevious[static_cast<std::size_t>(iFrom)] = iFrom;
  while (!theStack.empty()) {
    const int v = theStack.back();
    theStack.pop_back();
    for (const Edge& e : iBranches[static_cast<std::size_t>(v)]) {
      if (oPrevious[static_cast<std::size_t>(e.mTo)] != -1) continue;
      oPrevious[static_cast<std::size_t>(e.mTo)] = v;
      oDistance[static_cast<std::size_t>(e.mTo)] = oDistance[static_cast<std::size_t>(v)] + e.mLength;
      theStack.push_back(e.mTo);
    }
  }
}

// The tree hanging from iRoot of the undirected branches, tips keeping their numbers.
PhyloTree Hang(const Adjacency& iBranches, std::size_t iNumUnits, int iRoot) {
  PhyloTree theTree = PhyloTree::Tips(iNumUnits);
  std::vector<int> theNewNumber(iBranches.size(), -1);
  const auto theNumber = [&](int v) {
    if (static_cast<std::size_t>(v) < iNumUnits) return v;
    if (theNewNumber[static_cast<std::size_t>(v)] < 0) {
      theNewNumber[static_cast<std::size_t>(v)] = static_cast<int>(theTree.mNodes.size());
      theTree.mNodes.emplace_back();
    }
    return theNewNumber[static_cast<std::size_t>(v)];
  };
  theTree.mRoot = theNumber(iRoot);
  std::vector<std::pair<int, int>> theStack{{iRoot, -1}};  // a node and where it was reached from
  while (!theStack.empty()) {
    const auto [v, theFrom] = theStack.back();
    theStack.pop_back();
    for (const Edge& e : iBranches[static_cast<std::size_t>(v)]) {
      if (e.mTo == theFrom) continue;
      theTree.Attach(theNumber(v), theNumber(e.mTo), e.mLength);
      theStack.emplace_back(e.mTo, v);
    }
  }
  return theTree;
}

}  // namespace

PhyloTree MidpointRooted(const PhyloTree& iTree) {
  const std::size_t n = iTree.mNumUnits;
  YARL_ASSERT(n >= 2);
  Adjacency theBranches = Branches(iTree);
  // The longest path between two tips.
  std::vector<double> theDistance;
  std::vector<int> thePrevious;
  double theLongest = -std::numeric_limits<double>::infinity();
  std::pair<int, int> theEnds{0, 1};
  for (std::size_t s = 0; s + 1 < n; ++s) {
    Walk(theBranches, static_cast<int>(s), theDistance, thePrevious);
    for (std::size_t t = s + 1; t < n; ++t) {
      if (theDistance[t] > theLongest) {
        theLongest = theDistance[t];
        theEnds = {static_cast<int>(s), static_cast<int>(t)};
      }
    }
  }
  // Walk back from the second end towards the first until half the length is passed.
  Walk(theBranches, theEnds.first, theDistance, thePrevious);
  const double theHalf = theLongest / 2;
  int v = theEnds.second;
  for (;;) {
    const int u = thePrevious[static_cast<std::size_t>(v)];
    const double theNear = theDistance[static_cast<std::size_t>(u)];
    if (theNear == theHalf && !iTree.IsTip(u)) return Hang(theBranches, n, u);
    // Negative branches can keep every node of the path beyond the half: the first tip's branch takes the root.
    if (theNear <= theHalf || u == theEnds.first) {
      // The root cuts the branch between u and v.
      const int theRoot = static_cast<int>(theBranches.size());
      const double theLength = theDistance[static_cast<std::size_t>(v)] - theNear;
      const double theToU = theNear <= theHalf ? theHalf - theNear : 0.0;
      for (Edge& e : theBranches[static_cast<std::size_t>(u)]) {
        if (e.mTo == v) e = {theRoot, theToU};
      }
      for (Edge& e : theBranches[static_cast<std::size_t>(v)]) {
        if (e.mTo == u) e = {theRoot, theLength - theToU};
      }
      theBranches.push_back({{u, theToU}, {v, theLength - theToU}});
      return Hang(theBranches, n, theRoot);
    }
    v = u;
  }
}
