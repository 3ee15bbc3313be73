// The branches of trees as sets of units, to count how many bootstrap trees
// hold each branch of the tree of the data. In a rooted tree (UPGMA) a
// branch is the clade below it; in an unrooted one (neighbour-joining) it is
// the split of the units in two, told by the side without the first unit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "tree/PhyloTree.h"

// A set of units, a bit each.
using UnitSet = std::vector<std::uint64_t>;

// The units below every node (an empty set for the root).
std::vector<UnitSet> NodeClades(const PhyloTree& iTree);

// The clade as a split: itself, or its complement when it holds unit 0.
UnitSet SplitOf(const UnitSet& iClade, std::size_t iNumUnits);

class SupportTally {
 public:
  // The branches of iTree, above each internal node but the root: clades
  // when iIsRooted, else splits (those that part one unit from the others
  // are held by every tree and are not counted).
  SupportTally(const PhyloTree& iTree, bool iIsRooted);
  // Counts the branches of iTree that a bootstrap tree holds.
  void Add(const PhyloTree& iReplicate);
  std::size_t NumAdded() const { return mNumAdded; }
  // Sets every counted branch's support: its count as a whole percentage of
  // the trees added (rounded to the nearest, halves up).
  void Label(PhyloTree& ioTree) const;

 private:
  struct Hash {
    std::size_t operator()(const UnitSet& iSet) const;
  };
  // The clades or splits of iTree's internal branches, by node.
  std::vector<UnitSet> Branches(const PhyloTree& iTree) const;

  std::size_t mNumUnits;
  bool mIsRooted;
  std::unordered_map<UnitSet, std::size_t, Hash> mIndex;  // a branch of the tree of the data, to its place in mCounts
  std::vector<long> mCounts;
  std::size_t mNumAdded = 0;
};
