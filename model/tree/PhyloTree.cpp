/*
 * Builds a tree by appending nodes and linking them, and lists its nodes in an order fit for
 * bottom-up work. Attach sets both directions of a link, and Join relies on it for the two
 * children of a new node. Callers set mRoot themselves before PostOrder.
 */
#include "tree/PhyloTree.h"

#include "Assert.h"

PhyloTree PhyloTree::Tips(std::size_t iNumUnits) {
  PhyloTree theTree;
  theTree.mNumUnits = iNumUnits;
  theTree.mNodes.resize(iNumUnits);
  return theTree;
}

int PhyloTree::Join(int iLeft, double iLeftLength, int iRight, double iRightLength) {
  const int theNode = static_cast<int>(mNodes.size());
  mNodes.emplace_back();
  Attach(theNode, iLeft, iLeftLength);
  Attach(theNode, iRight, iRightLength);
  return theNode;
}

void PhyloTree::Attach(int iParent, int iChild, double iLength) {
  // A child that already hangs somewhere is refused, as it would be listed under two parents.
  YARL_ASSERT(mNodes[static_cast<std::size_t>(iChild)].mParent == -1);
  mNodes[static_cast<std::size_t>(iParent)].mChildren.push_back(iChild);
  TreeNode& theChild = mNodes[static_cast<std::size_t>(iChild)];
  theChild.mParent = iParent;
  theChild.mLength = iLength;
}

std::vector<int> PhyloTree::PostOrder() const {
  YARL_ASSERT(mRoot >= 0);
  // Parents before children, then reversed.
  std::vector<int> theOrder;
  theOrder.reserve(mNodes.size());
  theOrder.push_back(mRoot);
  for (std::size_t i = 0; i < theOrder.size(); ++i) {
    const std::vector<int>& theChildren = mNodes[static_cast<std::size_t>(theOrder[i])].mChildren;
    // Reversed here because the whole list is reversed at the end: a root with children a, b gives
    // root, b, a, then a, b, root.
    for (auto c = theChildren.rbegin(); c != theChildren.rend(); ++c) theOrder.push_back(*c);
  }
  return {theOrder.rbegin(), theOrder.rend()};
}
