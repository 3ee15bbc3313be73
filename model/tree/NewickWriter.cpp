/*
 * Turns a tree into Newick text in two passes. The first finds the lowest unit under each node, so
 * that the order of children depends on the units and not on how the tree was built. The second
 * walks from the root with its own stack, so a deep tree cannot exhaust the call stack, and
 * appends names, brackets, supports and branch lengths as nodes are entered and left.
 */
#include "tree/NewickWriter.h"

#include <algorithm>
#include <cstddef>

#include "Assert.h"
#include "distance/GenotypeDistances.h"

namespace {

// A branch length: -0 is written 0.
std::string Length(double iValue) { return FormatDistance(iValue == 0.0 ? 0.0 : iValue); }

}  // namespace

std::string NewickName(const std::string& iName) {
  // An empty name counts as not plain and comes out as two quotes, so the tip still has a label.
  const bool isPlain = !iName.empty() && iName.find_first_of(" \t\r\n()[]':;,_") == std::string::npos;
  if (isPlain) return iName;
  std::string theQuoted = "'";
  for (const char c : iName) {
    theQuoted += c;
    if (c == '\'') theQuoted += '\'';
  }
  return theQuoted + "'";
}

std::string NewickText(const PhyloTree& iTree, const std::vector<std::string>& iNames) {
  YARL_ASSERT(iNames.size() == iTree.mNumUnits);
  // Each node's first unit, to order the children.
  std::vector<std::size_t> theFirst(iTree.mNodes.size(), iTree.mNumUnits);
  // Children come before their parent here, so a node's lowest unit is final when it is passed up.
  for (const int v : iTree.PostOrder()) {
    const auto i = static_cast<std::size_t>(v);
    if (iTree.IsTip(v)) theFirst[i] = i;
    const int theParent = iTree.mNodes[i].mParent;
    if (theParent >= 0) {
      theFirst[static_cast<std::size_t>(theParent)] = std::min(theFirst[static_cast<std::size_t>(theParent)], theFirst[i]);
    }
  }
  std::string theText;
  // Depth first without recursion: a node is entered, then left after its children.
  struct Visit {
    int mNode;
    bool mIsLeaving;
  };
  std::vector<Visit> theStack{{iTree.mRoot, false}};
  std::vector<int> theChildren;
  while (!theStack.empty()) {
    const Visit theVisit = theStack.back();
    theStack.pop_back();
    const TreeNode& theNode = iTree.mNodes[static_cast<std::size_t>(theVisit.mNode)];
    if (!theVisit.mIsLeaving) {
      // A comma is due unless the node is the first in its bracket or the root: in ((A,B),C) only
      // B and C get one.
      if (!theText.empty() && theText.back() != '(') theText += ',';
      if (iTree.IsTip(theVisit.mNode)) {
        theText += NewickName(iNames[static_cast<std::size_t>(theVisit.mNode)]);
      } else {
        theText += '(';
        // Pushed below the children, so it is popped, and the bracket closed, once they are all
        // written.
        theStack.push_back({theVisit.mNode, true});
        theChildren = theNode.mChildren;
        std::sort(theChildren.begin(), theChildren.end(), [&theFirst](int a, int b) {
          return theFirst[static_cast<std::size_t>(a)] < theFirst[static_cast<std::size_t>(b)];
        });
        // Pushed in reverse, so that the child with the lowest unit is popped first.
        for (auto c = theChildren.rbegin(); c != theChildren.rend(); ++c) theStack.push_back({*c, false});
        continue;
      }
    } else {
      theText += ')';
      if (theNode.mSupport >= 0) theText += std::to_string(theNode.mSupport);
    }
    if (theNode.mParent >= 0) theText += ":" + Length(theNode.mLength);
  }
  return theText + ";";
}
