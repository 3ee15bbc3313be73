/*
 * Turns the branches of a tree into bit sets and counts how often bootstrap trees hold them. The
 * constructor fixes the list of branches from one tree, Add raises the counts of those a replicate
 * shares, and Label writes the percentages back. All three go through Branches, so a branch gets
 * the same key in each tree as long as the units are numbered alike. Label needs the constructor's
 * tree, or one with no other internal branches.
 */
#include "tree/TreeSplits.h"

#include <bit>

#include "Assert.h"

std::vector<UnitSet> NodeClades(const PhyloTree& iTree) {
  const std::size_t theWords = (iTree.mNumUnits + 63) / 64;
  std::vector<UnitSet> theClades(iTree.mNodes.size(), UnitSet(theWords, 0));
  // Children come before their parent, so a clade is whole by the time it is added to the one
  // above. A tip's node index is its unit number: tip 70 is bit 6 of word 1.
  for (const int v : iTree.PostOrder()) {
    UnitSet& theClade = theClades[static_cast<std::size_t>(v)];
    if (iTree.IsTip(v)) theClade[static_cast<std::size_t>(v) / 64] |= std::uint64_t{1} << (v % 64);
    const int theParent = iTree.mNodes[static_cast<std::size_t>(v)].mParent;
    if (theParent < 0) continue;
    UnitSet& theAbove = theClades[static_cast<std::size_t>(theParent)];
    for (std::size_t w = 0; w < theWords; ++w) theAbove[w] |= theClade[w];
  }
  theClades[static_cast<std::size_t>(iTree.mRoot)].assign(theWords, 0);
  return theClades;
}

UnitSet SplitOf(const UnitSet& iClade, std::size_t iNumUnits) {
  if ((iClade[0] & 1) == 0) return iClade;
  UnitSet theSplit(iClade.size());
  for (std::size_t w = 0; w < iClade.size(); ++w) theSplit[w] = ~iClade[w];
  // The complement also sets the bits past the last unit, which would keep equal splits from
  // matching. With 5 units, clade {0, 1} becomes {2, 3, 4} and bits 5 to 63 are cleared.
  if (iNumUnits % 64 != 0) theSplit.back() &= (std::uint64_t{1} << (iNumUnits % 64)) - 1;
  return theSplit;
}

std::size_t SupportTally::Hash::operator()(const UnitSet& iSet) const {
  std::uint64_t h = 0x9e3779b97f4a7c15ULL;
  for (const std::uint64_t w : iSet) h = (h ^ w) * 0xff51afd7ed558ccdULL + (h >> 29);
  return static_cast<std::size_t>(h);
}

SupportTally::SupportTally(const PhyloTree& iTree, bool iIsRooted) : mNumUnits(iTree.mNumUnits), mIsRooted(iIsRooted) {
  const std::vector<UnitSet> theBranches = Branches(iTree);
  for (std::size_t v = 0; v < theBranches.size(); ++v) {
    if (theBranches[v].empty()) continue;
    // The two branches below a root of two children are one split.
    if (mIndex.emplace(theBranches[v], mCounts.size()).second) mCounts.push_back(0);
  }
}

std::vector<UnitSet> SupportTally::Branches(const PhyloTree& iTree) const {
  YARL_ASSERT(iTree.mNumUnits == mNumUnits);
  std::vector<UnitSet> theBranches = NodeClades(iTree);
  for (std::size_t v = 0; v < theBranches.size(); ++v) {
    if (iTree.IsTip(static_cast<int>(v)) || static_cast<int>(v) == iTree.mRoot) {
      theBranches[v].clear();
      continue;
    }
    if (mIsRooted) continue;
    theBranches[v] = SplitOf(theBranches[v], mNumUnits);
    std::size_t theSize = 0;
    for (const std::uint64_t w : theBranches[v]) theSize += static_cast<std::size_t>(std::popcount(w));
    if (theSize <= 1 || theSize + 1 >= mNumUnits) theBranches[v].clear();
  }
  return theBranches;
}

void SupportTally::Add(const PhyloTree& iReplicate) {
  ++mNumAdded;
  // A split met twice (the two sides of a root) counts once.
  std::vector<char> isSeen(mCounts.size(), 0);
  for (const UnitSet& theBranch : Branches(iReplicate)) {
    if (theBranch.empty()) continue;
    const auto theEntry = mIndex.find(theBranch);
    if (theEntry == mIndex.end() || isSeen[theEntry->second] != 0) continue;
    isSeen[theEntry->second] = 1;
    ++mCounts[theEntry->second];
  }
}

void SupportTally::Label(PhyloTree& ioTree) const {
  if (mNumAdded == 0) return;
  const std::vector<UnitSet> theBranches = Branches(ioTree);
  for (std::size_t v = 0; v < theBranches.size(); ++v) {
    if (theBranches[v].empty()) continue;
    const long theCount = mCounts[mIndex.at(theBranches[v])];
    // Adding half the divisor before dividing rounds in whole numbers: 1 of 8 trees gives 208 / 16
    // = 13.
    ioTree.mNodes[v].mSupport = static_cast<int>((200 * theCount + static_cast<long>(mNumAdded)) / (2 * static_cast<long>(mNumAdded)));
  }
}
