/*
 * Holds each part as an inclusive index pair and rebuilds the whole list whenever the division
 * changes.
 */
#include "data/Partition.h"

void Partition::SetNumElements(int iNumElements) {
  mNumElements = iNumElements;
  MergeAll();
}

// With no elements this leaves one part, 0 to -1.
void Partition::MergeAll() {
  mParts.clear();
  mParts.emplace_back(0, mNumElements - 1);
}

void Partition::SplitAll() {
  mParts.clear();
  for (int i = 0; i < mNumElements; ++i) mParts.emplace_back(i, i);
}

// Sizes 3 and 2 give 0..2 and 3..4; mNumElements stays unchanged.
void Partition::SetParts(const std::vector<int>& thePartSizes) {
  mParts.clear();
  int theTotal = 0;
  for (const int theSize : thePartSizes) {
    mParts.emplace_back(theTotal, theTotal + theSize - 1);
    theTotal += theSize;
  }
}

int Partition::GetNumParts() const { return static_cast<int>(mParts.size()); }

void Partition::GetBounds(int iIndex, int& iFrom, int& iTo) const {
  iFrom = mParts[static_cast<std::size_t>(iIndex)].first;
  iTo = mParts[static_cast<std::size_t>(iIndex)].second;
}
