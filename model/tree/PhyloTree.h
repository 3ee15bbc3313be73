// A tree of units (isolates or populations): its tips are the units, in
// data order as nodes 0 .. n - 1, and its internal nodes the clusters joined
// by a tree-building method. A rooted tree's root has two children (three
// for neighbour-joining before it is rooted, or a root on a node).
#pragma once

#include <cstddef>
#include <vector>

struct TreeNode {
  int mParent = -1;            // -1 for the root
  std::vector<int> mChildren;  // empty for a tip
  double mLength = 0.0;        // of the branch to the parent; 0 for the root
  int mSupport = -1;           // percentage of bootstrap trees holding this branch; -1: not told
};

struct PhyloTree {
  std::size_t mNumUnits = 0;
  std::vector<TreeNode> mNodes;  // the tips first, node u being unit u
  int mRoot = -1;

  // A tree of iNumUnits tips and no branch yet.
  static PhyloTree Tips(std::size_t iNumUnits);
  // A new internal node over iLeft and iRight with the given branch lengths; returns it.
  int Join(int iLeft, double iLeftLength, int iRight, double iRightLength);
  // Hangs iChild under iParent with a branch of iLength.
  void Attach(int iParent, int iChild, double iLength);
  bool IsTip(int iNode) const { return static_cast<std::size_t>(iNode) < mNumUnits; }
  // The nodes with every child before its parent, the root last.
  std::vector<int> PostOrder() const;
};
