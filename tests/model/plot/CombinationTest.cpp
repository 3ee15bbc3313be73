/*
 * Tests the index sets used to choose loci and isolates: a list that keeps its order and holds no
 * index twice, a mill that appends random indices to such a list, and a mill that steps through
 * all subsets of a set. The random mill is seeded where its draws are inspected, and the checks
 * hold for whatever order it draws in. The stepping mill is started with First, moved with Next
 * and read between the steps. Two helpers copy the contents into vectors for comparison.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "plot/Combination.h"
#include "partitions/ComboMill.h"

namespace {

std::vector<unsigned int> Elements(const Combination& iCombo) {
  std::vector<unsigned int> theElements;
  for (unsigned int i = 0; i < iCombo.Size(); ++i) theElements.push_back(iCombo[i]);
  return theElements;
}

// GetCurrent writes from the start of theOut and sets theStop behind the last element written; the
// erase then removes the unused 99s. iSize must be at least the subset's size, for which the size
// of the whole set is enough.
std::vector<unsigned int> Current(const ComboMill<>& iMill, unsigned int iSize) {
  std::vector<unsigned int> theOut(iSize, 99);
  std::vector<unsigned int>::iterator theStop;
  iMill.GetCurrent(theOut.begin(), theStop);
  theOut.erase(theStop, theOut.end());
  return theOut;
}

}  // namespace

TEST(CombinationTest, AddKeepsOrderAndIgnoresDuplicates) {
  Combination theCombo;
  theCombo.Add(3);
  theCombo.Add(0);
  theCombo.Add(3);
  theCombo.Add(2);
  EXPECT_EQ(Elements(theCombo), (std::vector<unsigned int>{3, 0, 2}));
  EXPECT_TRUE(theCombo.Member(0));
  EXPECT_FALSE(theCombo.Member(1));
  theCombo.Sort();
  EXPECT_EQ(Elements(theCombo), (std::vector<unsigned int>{0, 2, 3}));
  // After the sort position 1 holds 2, which is overwritten in place; at() has to see the new
  // value.
  theCombo[1] = 7;
  EXPECT_EQ(theCombo.at(1), 7u);
}

TEST(CombinationMillTest, FullSizeDrawsEveryIndexOnce) {
  CombinationMill theMill(6);
  theMill.Rng().SetSeed(12345);
  Combination theCombo;
  theMill.GetRandomCombination(theCombo, 6);
  std::vector<unsigned int> theElements = Elements(theCombo);
  // The order of the draw is random, so only the sorted contents can be compared.
  std::sort(theElements.begin(), theElements.end());
  EXPECT_EQ(theElements, (std::vector<unsigned int>{0, 1, 2, 3, 4, 5}));
}

TEST(CombinationMillTest, AppendsDistinctIndicesBelowTheSetSize) {
  CombinationMill theMill(10);
  theMill.Rng().SetSeed(7);
  // With 4 already held, nine of the ten indices are free, so 9 is the largest size that can be
  // asked for.
  for (unsigned int theSize = 0; theSize <= 9; ++theSize) {
    Combination theCombo;
    theCombo.Add(4);
    theMill.GetRandomCombination(theCombo, theSize);
    // A Combination ignores duplicates, so this size is reached only if each new index differs
    // from 4 and from the others.
    ASSERT_EQ(theCombo.Size(), theSize + 1) << "size " << theSize;
    EXPECT_EQ(theCombo[0], 4u);  // earlier contents stay in front
    for (unsigned int i = 0; i < theCombo.Size(); ++i) EXPECT_LT(theCombo[i], 10u);
  }
}

TEST(CombinationMillTest, ZeroIndicesLeaveTheCombinationUnchanged) {
  CombinationMill theMill(3);
  Combination theCombo;
  theCombo.Add(2);
  theMill.GetRandomCombination(theCombo, 0);
  EXPECT_EQ(Elements(theCombo), (std::vector<unsigned int>{2}));
}

TEST(CombinationMillDeathTest, MoreIndicesThanTheSetHoldsStop) {
  CombinationMill theMill(3);
  Combination theCombo;
  // The statement runs in a child process, so theCombo is still empty here afterwards. Below, with
  // 1 added, only 0 and 2 are free and three are asked for.
  EXPECT_DEATH(theMill.GetRandomCombination(theCombo, 4), "iComboSize <= mSetSize");
  // Rejection could never find a third free index: stopped instead of looping for ever.
  theCombo.Add(1);
  EXPECT_DEATH(theMill.GetRandomCombination(theCombo, 3), "theNumTaken");
}

TEST(ComboMillTest, ThreeElementsInBaseTwoOrder) {
  // Element i is in subset s when bit i of s is set: subset 5 is binary 101, so {0, 2}.
  const std::vector<std::vector<unsigned int>> kOrder = {{}, {0}, {1}, {0, 1}, {2}, {0, 2}, {1, 2}, {0, 1, 2}};
  ComboMill<> theMill(3);
  theMill.First();
  for (std::size_t s = 0; s < kOrder.size(); ++s) {
    EXPECT_EQ(Current(theMill, 3), kOrder[s]) << "subset " << s;
    EXPECT_EQ(theMill.Size(), kOrder[s].size());
    EXPECT_EQ(theMill.IsLast(), s + 1 == kOrder.size());
    // The last pass steps on from the full set, which leads back to the empty one checked after
    // the loop.
    theMill.Next();
  }
  EXPECT_EQ(Current(theMill, 3), std::vector<unsigned int>{});  // wrapped round
}

TEST(ComboMillTest, SizeOneWrapsAfterTheFullSet) {
  ComboMill<> theMill(1);
  theMill.First();
  EXPECT_EQ(theMill.Size(), 0u);
  EXPECT_FALSE(theMill.IsLast());
  theMill.Next();
  EXPECT_EQ(Current(theMill, 1), std::vector<unsigned int>{0});
  EXPECT_TRUE(theMill.IsLast());
  theMill.Next();
  EXPECT_EQ(theMill.Size(), 0u);
}

TEST(ComboMillTest, CurrentAndComplementAfterFiveSteps) {
  ComboMill<> theMill(4);
  theMill.First();
  // Five steps from the empty set reach subset 5, binary 0101: elements 0 and 2, with 1 and 3 as
  // the complement.
  for (int i = 0; i < 5; ++i) theMill.Next();
  std::vector<unsigned int> theOut(4, 99);
  std::vector<unsigned int>::iterator theStop;
  theMill.GetCurrent(theOut.begin(), theStop);
  EXPECT_EQ(std::vector<unsigned int>(theOut.begin(), theStop), (std::vector<unsigned int>{0, 2}));
  theMill.GetComplement(theOut.begin(), theStop);
  EXPECT_EQ(std::vector<unsigned int>(theOut.begin(), theStop), (std::vector<unsigned int>{1, 3}));
  EXPECT_EQ(theOut[2], 99u);  // Get writes only what it reports; the rest is left as it was
  theMill.SetMembership(true);
  EXPECT_TRUE(theMill.IsLast());
}

TEST(ComboMillTest, VisitsEverySubsetOnce) {
  ComboMill<> theMill(5);
  std::vector<int> theSeen(32, 0);
  theMill.First();
  for (int s = 0; s < 32; ++s, theMill.Next()) {
    unsigned int theBits = 0;
    // Turns the subset back into its number, {0, 2} into 1 + 4 = 5, which must equal the steps
    // taken so far.
    for (const unsigned int theElement : Current(theMill, 5)) theBits |= 1u << theElement;
    ++theSeen[theBits];
    EXPECT_EQ(theBits, static_cast<unsigned int>(s));
  }
  EXPECT_EQ(std::count(theSeen.begin(), theSeen.end(), 1), 32);
}

// A copy's pointers would still lead into the container of the mill it was made from.
static_assert(!std::is_copy_constructible_v<ComboMill<>>, "a mill points into its own container");
static_assert(!std::is_copy_assignable_v<ComboMill<>>, "a mill points into its own container");
