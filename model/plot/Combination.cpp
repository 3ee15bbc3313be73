#include "plot/Combination.h"

#include <algorithm>

#include "Assert.h"

unsigned int Combination::Size() const { return static_cast<unsigned int>(mContents.size()); }

unsigned int& Combination::at(unsigned int iIndex) { return mContents[iIndex]; }

const unsigned int& Combination::at(unsigned int iIndex) const { return mContents[iIndex]; }

void Combination::Add(unsigned int iNewElement) {
  if (!Member(iNewElement)) mContents.push_back(iNewElement);
}

bool Combination::Member(unsigned int iElement) const {
  return std::find(mContents.begin(), mContents.end(), iElement) != mContents.end();
}

void Combination::Sort() { std::sort(mContents.begin(), mContents.end()); }

CombinationMill::CombinationMill(int iSetSize) : mSetSize(static_cast<unsigned int>(iSetSize)) {}

void CombinationMill::GetRandomCombination(Combination& oCombo, unsigned int iComboSize) {
  YARL_ASSERT_TEXT(iComboSize <= mSetSize, "iComboSize <= mSetSize");
  // Drawing by rejection only ends when enough indices are still free.
  unsigned int theNumTaken = 0;
  for (unsigned int i = 0; i < oCombo.Size(); ++i) theNumTaken += oCombo[i] < mSetSize ? 1u : 0u;
  YARL_ASSERT(iComboSize <= mSetSize - theNumTaken);

  // Membership is looked up in a table of the whole set, so that drawing
  // many indices costs no search of those drawn; the draws are the same.
  std::vector<char> isTaken(mSetSize, 0);
  for (unsigned int i = 0; i < oCombo.Size(); ++i) {
    if (oCombo[i] < mSetSize) isTaken[oCombo[i]] = 1;
  }
  for (unsigned int i = 0; i < iComboSize; ++i) {
    unsigned int theIndex = static_cast<unsigned int>(mRng.UniformWhole(mSetSize));
    while (isTaken[theIndex] != 0) theIndex = static_cast<unsigned int>(mRng.UniformWhole(mSetSize));
    isTaken[theIndex] = 1;
    oCombo.mContents.push_back(theIndex);
  }
}
