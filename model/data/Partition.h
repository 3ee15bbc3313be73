// Partition: an ordered division of N elements (loci or isolates) into runs
// of consecutive elements, each held as its first and last index (from 0).
// After every operation but SetParts the runs cover 0 .. N-1 in order.
#pragma once

#include <utility>
#include <vector>

class Partition {
 public:
  Partition() = default;

  void SetNumElements(int iNumElements);
  void MergeAll();
  void SplitAll();
  // Runs of the given sizes from element 0; the caller keeps the sizes >= 1
  // and their sum equal to the number of elements.
  void SetParts(const std::vector<int>& thePartSizes);
  int GetNumParts() const;
  void GetBounds(int iIndex, int& iFrom, int& iTo) const;
  int GetNumElements() const { return mNumElements; }

 private:
  int mNumElements = 0;                      // N, the number of elements divided
  std::vector<std::pair<int, int>> mParts;   // first and last element of each part
};
