// Combination: a set of distinct indices kept in a list, in the order added
// until Sort. CombinationMill: draws random combinations of indices below a
// set size, with a generator of its own.
#pragma once

#include <vector>

#include "RandomService.h"

class Combination {
 public:
  Combination() = default;
  unsigned int Size() const;
  unsigned int& at(unsigned int iIndex);
  const unsigned int& at(unsigned int iIndex) const;
  unsigned int& operator[](unsigned int iIndex) { return at(iIndex); }
  const unsigned int& operator[](unsigned int iIndex) const { return at(iIndex); }
  void Add(unsigned int iNewElement);
  bool Member(unsigned int iElement) const;
  void Sort();

 private:
  friend class CombinationMill;  // appends indices it knows to be new
  std::vector<unsigned int> mContents;  // distinct elements
};

class CombinationMill {
 public:
  explicit CombinationMill(int iSetSize);
  // Appends iComboSize new random indices, drawn by rejection, in draw order.
  void GetRandomCombination(Combination& oCombo, unsigned int iComboSize);
  yarl::RandomService& Rng() { return mRng; }

 private:
  unsigned int mSetSize;     // indices are drawn from 0 .. mSetSize - 1
  yarl::RandomService mRng;  // the mill's own generator
};
