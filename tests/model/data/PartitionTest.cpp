/*
 * Checks how a run of elements, divided into consecutive parts, answers to splitting, merging,
 * explicit part sizes, a new element count and copying. Expected parts are pairs of first and last
 * element, zero-based and both inclusive, so sizes {2, 3} over five elements read back as {0, 1}
 * and {2, 4}.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "ModelFixtures.h"
#include "data/Partition.h"

namespace {

using Parts = std::vector<std::pair<int, int>>;

TEST(PartitionTest, StartsEmpty) {
  const Partition thePartition;
  EXPECT_EQ(thePartition.GetNumElements(), 0);
  EXPECT_EQ(thePartition.GetNumParts(), 0);
}

TEST(PartitionTest, MergeSplitAndSetParts) {
  Partition thePartition;
  thePartition.SetNumElements(5);
  EXPECT_EQ(PartsOf(thePartition), (Parts{{0, 4}}));
  thePartition.SplitAll();
  EXPECT_EQ(PartsOf(thePartition), (Parts{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}));
  thePartition.SetParts({2, 3});
  EXPECT_EQ(PartsOf(thePartition), (Parts{{0, 1}, {2, 4}}));
  thePartition.MergeAll();
  EXPECT_EQ(PartsOf(thePartition), (Parts{{0, 4}}));
  thePartition.SetParts({1, 1, 3});
  EXPECT_EQ(thePartition.GetNumElements(), 5);  // SetParts keeps the count
  // Setting a new count discards the sizes {1, 1, 3}: the seven elements form one part again.
  thePartition.SetNumElements(7);
  EXPECT_EQ(PartsOf(thePartition), (Parts{{0, 6}}));
}

TEST(PartitionTest, CopiesAreIndependent) {
  Partition theOriginal;
  theOriginal.SetNumElements(4);
  theOriginal.SetParts({1, 3});
  Partition theCopy(theOriginal);
  // Changing the source after the copy would show up in the copy if they shared storage.
  theOriginal.SplitAll();
  EXPECT_EQ(PartsOf(theCopy), (Parts{{0, 0}, {1, 3}}));
  theOriginal = theCopy;
  EXPECT_EQ(PartsOf(theOriginal), (Parts{{0, 0}, {1, 3}}));
  EXPECT_EQ(theOriginal.GetNumElements(), 4);
}

}  // namespace
