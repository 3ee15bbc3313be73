/*
 * Checks the counting tables Frequency and TFrequency, which keep one count per key in order of
 * first addition, and the range search is_member. TableOf fills a table through Increment and
 * EntriesOf reads it back by position, so a comparison covers the order of the entries as well as
 * their counts.
 */
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <utility>
#include <vector>

#include "data/Frequency.h"

namespace {

using Entries = std::vector<std::pair<std::string, int>>;

Entries EntriesOf(const Frequency& iTable) {
  Entries theEntries;
  for (int i = 0; i < iTable.Size(); ++i) {
    const auto theIndex = static_cast<unsigned int>(i);
    theEntries.emplace_back(iTable.KeyByIndex(theIndex), iTable.ValueByIndex(theIndex));
  }
  return theEntries;
}

// Keys may repeat: the list is a sequence of increments and not necessarily the finished table.
Frequency TableOf(const Entries& iEntries) {
  Frequency theTable;
  for (const auto& [theKey, theCount] : iEntries) theTable.Increment(theKey, theCount);
  return theTable;
}

}  // namespace

// Value() without a key is the sum of all counts, negative ones included: 2 and then -3 on "a"
// leave -1 as both the count and the total.
TEST(FrequencyTest, IncrementCountsInOrderOfFirstAddition) {
  struct Case {
    Entries mIncrements;
    Entries mExpected;
    int mTotal;
  };
  const std::vector<Case> kCases = {
      {{{"a", 1}, {"b", 1}, {"a", 1}}, {{"a", 2}, {"b", 1}}, 3},
      {{{"a", 2}, {"a", -3}}, {{"a", -1}}, -1},  // a count may fall to 0 or below; the entry stays
      {{{"x", 1}, {"x", -1}}, {{"x", 0}}, 0},
      {{{"A", 1}, {"a", 1}}, {{"A", 1}, {"a", 1}}, 2},  // keys are case-sensitive
      {{}, {}, 0},
  };
  for (const Case& theCase : kCases) {
    const Frequency theTable = TableOf(theCase.mIncrements);
    EXPECT_EQ(EntriesOf(theTable), theCase.mExpected);
    EXPECT_EQ(theTable.Value(), theCase.mTotal);
  }
}

// The lookup must not insert the key it fails to find, as operator[] of std::map would; Size stays
// 1.
TEST(FrequencyTest, ValueOfAnAbsentKeyIsZeroAndAddsNothing) {
  const Frequency theTable = TableOf({{"a", 2}});
  EXPECT_EQ(theTable.Value("a"), 2);
  EXPECT_EQ(theTable.Value("b"), 0);
  EXPECT_EQ(theTable.Size(), 1);
}

// Later entries move down one place and keep their order, so indices held across an Erase may
// point to another entry. An absent key ("z") changes nothing.
TEST(FrequencyTest, EraseClosesTheGap) {
  struct Case {
    const char* mKey;
    Entries mExpected;
  };
  const std::vector<Case> kCases = {
      {"a", {{"b", 2}, {"c", 3}}},
      {"b", {{"a", 1}, {"c", 3}}},
      {"c", {{"a", 1}, {"b", 2}}},
      {"z", {{"a", 1}, {"b", 2}, {"c", 3}}},
  };
  for (const Case& theCase : kCases) {
    Frequency theByChars = TableOf({{"a", 1}, {"b", 2}, {"c", 3}});
    theByChars.Erase(theCase.mKey);
    EXPECT_EQ(EntriesOf(theByChars), theCase.mExpected) << theCase.mKey;
    Frequency theByString = TableOf({{"a", 1}, {"b", 2}, {"c", 3}});
    theByString.Erase(std::string(theCase.mKey));
    EXPECT_EQ(EntriesOf(theByString), theCase.mExpected) << theCase.mKey;
  }
}

// Known keys add up where they stand and new ones go to the end: "a" becomes 1 + 3 = 4 in first
// place, and "b" follows "c" although it came first in the added table.
TEST(FrequencyTest, AddMergesEntriesInOrder) {
  Frequency theEmpty;
  theEmpty.Add(TableOf({{"b", 2}, {"a", 1}}));
  EXPECT_EQ(EntriesOf(theEmpty), (Entries{{"b", 2}, {"a", 1}}));

  Frequency theTable = TableOf({{"a", 1}, {"c", 5}});
  theTable.Add(TableOf({{"b", 2}, {"a", 3}}));
  EXPECT_EQ(EntriesOf(theTable), (Entries{{"a", 4}, {"c", 5}, {"b", 2}}));
}

TEST(FrequencyTest, ReferencesChangeTheTableAndClearEmptiesIt) {
  Frequency theTable = TableOf({{"a", 1}});
  theTable.ValueByIndex(0) = 9;
  // Renames the entry in place. The lookup below has to find it by its new text, so an index built
  // from the keys would go stale here.
  theTable.KeyByIndex(0) = "z";
  EXPECT_EQ(theTable.Value("z"), 9);
  theTable.Clear();
  EXPECT_EQ(theTable.Size(), 0);
  EXPECT_EQ(theTable.Value(), 0);
}

TEST(TFrequencyTest, IntKeysInOrderOfFirstAddition) {
  TFrequency<int> theTable;
  for (const int theKey : {3, 2, 3, 3}) theTable.Increment(theKey, 1);
  // Brings the count of 2 from 1 to 0; the entry keeps its place and still counts in Size.
  theTable.Increment(2, -1);
  ASSERT_EQ(theTable.Size(), 2);
  EXPECT_EQ(theTable.KeyByIndex(0), 3);
  EXPECT_EQ(theTable.ValueByIndex(0), 3);
  EXPECT_EQ(theTable.KeyByIndex(1), 2);
  EXPECT_EQ(theTable.ValueByIndex(1), 0);
}

TEST(IsMemberTest, SearchesTheHalfOpenRange) {
  const std::list<int> theValues = {4, 8, 15};
  EXPECT_TRUE(is_member(theValues.begin(), theValues.end(), 15));
  EXPECT_FALSE(is_member(theValues.begin(), theValues.end(), 16));
  EXPECT_FALSE(is_member(theValues.begin(), std::prev(theValues.end()), 15));  // the stop is not searched
  EXPECT_FALSE(is_member(theValues.begin(), theValues.begin(), 4));            // empty range
}
