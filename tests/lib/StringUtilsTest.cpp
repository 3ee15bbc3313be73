/*
 * Checks the string and container helpers of yarl: recognising and converting whole numbers,
 * trimming, cutting extensions, membership and splitting. Most tests walk a table and print the
 * input text of a failing row. Recognition and conversion follow different rules, so one does not
 * predict the other: isWhole refuses "007" while String2Int reads it as 7. The trimming and
 * extension functions change their argument in place, so those tests work on a local string.
 */
#include <gtest/gtest.h>

#include <climits>
#include <iterator>
#include <string>
#include <vector>

#include "ContainerUtils.h"
#include "StringUtils.h"

namespace {

// Without a sign, a leading zero is accepted only in "0" itself. After a sign the rule is looser:
// "+007" passes, and so does a sign with no digits.
TEST(StringUtilsTest, IsWhole) {
  struct WholeCase {
    const char* text;
    bool expected;
  };
  const WholeCase kCases[] = {
      {"0", true},    {"", false},    {"-", true},  {"+", true},    {"+12", true},  {"012", false},
      {"1 2", false}, {"12a", false}, {"-0", true}, {"+007", true}, {"007", false}, {" 1", false},
      {"1.5", false}, {"1e3", false}, {"9", true},  {"-12", true},  {"1-", false},  {"00", false},
  };
  for (const WholeCase& theCase : kCases) EXPECT_EQ(yarl::isWhole(theCase.text), theCase.expected) << theCase.text;
}

// Conversion skips leading white space, takes an optional sign and stops at the first character
// that is not a digit. No digits give 0, so the result cannot tell "abc" from "0". Values out of
// range are clamped to the nearest limit.
TEST(StringUtilsTest, String2Int) {
  struct IntCase {
    const char* text;
    int expected;
  };
  const IntCase kCases[] = {
      {"12abc", 12},
      {"abc", 0},
      {"  -7", -7},
      {"+5", 5},
      {"", 0},
      {"-", 0},
      {"\t\n42 7", 42},
      {"007", 7},
      {"99999999999", INT_MAX},
      {"-99999999999", INT_MIN},
  };
  for (const IntCase& theCase : kCases) EXPECT_EQ(yarl::String2Int(theCase.text), theCase.expected) << theCase.text;
}

TEST(StringUtilsTest, String2LongDetectsOverflow) {
  // Taking the limits from the platform keeps the cases valid whatever the width of long.
  const std::string theMax = std::to_string(LONG_MAX);
  const std::string theMin = std::to_string(LONG_MIN);
  // One past each limit: the largest value ends in 7, the smallest in 8.
  std::string theAboveMax = theMax;
  theAboveMax.back() = '8';
  std::string theBelowMin = theMin;
  theBelowMin.back() = '9';
  struct LongCase {
    std::string text;
    long expected;
    bool isOverflow;
  };
  // Overflow depends only on the digits that are read: text after them does not clear the flag,
  // and an x in front stops the conversion before any digit, giving 0 without overflow.
  const LongCase kCases[] = {
      {"123", 123, false},
      {theMax, LONG_MAX, false},
      {theMin, LONG_MIN, false},
      {theAboveMax, LONG_MAX, true},
      {theBelowMin, LONG_MIN, true},
      {"+" + theMax + "0", LONG_MAX, true},
      {"-" + theMax + "99999", LONG_MIN, true},
      {theAboveMax + "x5", LONG_MAX, true},
      {"x" + theAboveMax, 0, false},
  };
  for (const LongCase& theCase : kCases) {
    // Starts as the opposite of the expected value, so a conversion that leaves the flag untouched
    // fails in every row.
    bool isOverflow = !theCase.isOverflow;
    EXPECT_EQ(yarl::String2Long(theCase.text, &isOverflow), theCase.expected) << theCase.text;
    EXPECT_EQ(isOverflow, theCase.isOverflow) << theCase.text;
  }
  EXPECT_EQ(yarl::String2Long(" -7"), -7);  // the flag is optional
}

TEST(StringUtilsTest, EraseSpace) {
  std::string theText = "\t ab c \r\n";
  // The result is the number of characters removed: two in front and three behind. The inner space
  // stays.
  EXPECT_EQ(yarl::eraseFlankingSpace(theText), 5u);
  EXPECT_EQ(theText, "ab c");

  // With nothing but white space, each character must be counted once, not once from each end.
  theText = " \t\n\v\f\r";
  EXPECT_EQ(yarl::eraseFlankingSpace(theText), 6u);
  EXPECT_EQ(theText, "");

  theText = "  a  ";
  EXPECT_EQ(yarl::eraseLeadingSpace(theText), 2u);
  EXPECT_EQ(theText, "a  ");
  EXPECT_EQ(yarl::eraseTrailingSpace(theText), 2u);
  EXPECT_EQ(theText, "a");

  // Only the six white-space characters count.
  theText = std::string("\xa0x\0", 3);
  EXPECT_EQ(yarl::eraseFlankingSpace(theText), 0u);
  EXPECT_EQ(theText.size(), 3u);
}

// The cut is made at the last dot, unless that dot is the first character, so ".hidden" and "."
// stay whole.
TEST(StringUtilsTest, StripExt) {
  struct ExtCase {
    const char* text;
    const char* expected;
  };
  const ExtCase kCases[] = {
      {"data.txt", "data"},
      {"a.b.c", "a.b"},
      {".hidden", ".hidden"},
      {"noext", "noext"},
      {"run.1.txt", "run.1"},
      {".", "."},
      {"a.", "a"},
      {"", ""},
      {"d.x/pop", "d"},  // a dot in a folder counts
  };
  for (const ExtCase& theCase : kCases) {
    std::string theText = theCase.text;
    yarl::stripExt(theText);
    EXPECT_EQ(theText, theCase.expected) << theCase.text;
  }
}

TEST(StringUtilsTest, Membership) {
  EXPECT_TRUE(yarl::isMemberOf('b', "abc"));
  EXPECT_FALSE(yarl::isMemberOf('d', "abc"));
  EXPECT_FALSE(yarl::isMemberOf('a', ""));
  // A C string search would find the terminating null; here the terminator is not a member.
  EXPECT_FALSE(yarl::isMemberOf('\0', ""));
  EXPECT_FALSE(yarl::isMemberOf('\0', "abc"));

  // Unsorted, so neither membership nor the subset test may rely on order.
  const std::vector<int> theTarget = {2, 1, 3};
  const std::vector<int> theSubset = {1, 3};
  const std::vector<int> theOther = {1, 4};
  const std::vector<int> theEmpty;
  EXPECT_TRUE(yarl::isMemberOf(3, theTarget.begin(), theTarget.end()));
  EXPECT_FALSE(yarl::isMemberOf(3, theEmpty.begin(), theEmpty.end()));
  EXPECT_TRUE(yarl::isSubsetOf(theSubset.begin(), theSubset.end(), theTarget.begin(), theTarget.end()));
  EXPECT_FALSE(yarl::isSubsetOf(theOther.begin(), theOther.end(), theTarget.begin(), theTarget.end()));
  EXPECT_TRUE(yarl::isSubsetOf(theEmpty.begin(), theEmpty.end(), theEmpty.begin(), theEmpty.end()));
}

TEST(StringUtilsTest, WhiteSpaceIsSixCharacters) {
  for (const char theChar : std::string(" \t\n\v\f\r")) EXPECT_TRUE(yarl::isWhiteSpace(theChar)) << int(theChar);
  // The length is needed because the text begins with a null character: without it the string
  // would be empty and the loop would check nothing.
  for (const char theChar : std::string("\0a\xa0\x1f", 4)) EXPECT_FALSE(yarl::isWhiteSpace(theChar)) << int(theChar);
}

// The number of pieces is the number of delimiters plus one, so an empty text still gives one
// empty piece.
TEST(StringUtilsTest, SplitKeepsEmptyPieces) {
  struct SplitCase {
    const char* text;
    std::vector<std::string> pieces;
  };
  const SplitCase kCases[] = {
      {"a\t\tb", {"a", "", "b"}}, {"", {""}}, {"\t", {"", ""}}, {"ab\t", {"ab", ""}}, {"ab", {"ab"}},
  };
  for (const SplitCase& theCase : kCases) {
    std::vector<std::string> thePieces = {"kept"};
    // The returned count covers only the new pieces, not the one already in the vector.
    EXPECT_EQ(yarl::split(theCase.text, std::back_inserter(thePieces), '\t'), static_cast<int>(theCase.pieces.size()));
    thePieces.erase(thePieces.begin());  // pieces are appended after what was there
    EXPECT_EQ(thePieces, theCase.pieces) << theCase.text;
  }
}

}  // namespace
