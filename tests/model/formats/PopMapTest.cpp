// Population maps: the text's entries, the grouping they give a dataset's
// rows, and the imported table regrouped.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Error.h"
#include "formats/PopMap.h"

namespace {

// Returns the text of the action's ParseError, or "no error" when it ends normally, so a missing
// error shows up as a text that does not match. Exceptions of other types pass through.
std::string ErrorOf(const std::function<void()>& iAction) {
  try {
    iAction();
  } catch (const yarl::ParseError& theError) {
    return theError.what();
  }
  return "no error";
}

}  // namespace

TEST(PopMapTest, EntriesSkipCommentsAndBlankLinesWhateverTheSpacesAndLineEnds) {
  // Seven lines give three entries: two start with #, one is empty and one holds only spaces. The
  // CR after North must not become part of the name, and the last line has no line end.
  const auto theEntries = ParsePopMap("# sample\tpop\r\n s1\tNorth \r\n\n  \ns2   South\n#s3 x\ns3\tNorth");
  ASSERT_EQ(theEntries.size(), 3u);
  EXPECT_EQ(theEntries[0].mSample, "s1");
  EXPECT_EQ(theEntries[0].mPopulation, "North");
  EXPECT_EQ(theEntries[1].mSample, "s2");
  EXPECT_EQ(theEntries[1].mPopulation, "South");
  EXPECT_EQ(theEntries[2].mSample, "s3");
}

TEST(PopMapTest, MalformedMaps) {
  const std::pair<const char*, const char*> kCases[] = {
      {"s1 p1\ns2\n", "population map, line 2: expected a sample name and a population name"},
      {"s1 North field\n",
       "population map, line 1: sample \"s1\" has 2 words after it where one population name belongs: a name holds "
       "no spaces (write e.g. North_field)"},
      {"s1 p1\n# c\ns1 p2\n", "population map, line 3: sample \"s1\" is listed already on line 1"},
      {"# only a comment\n\n", "population map: the map names no sample"},
  };
  for (const auto& [theText, theMessage] : kCases) {
    EXPECT_EQ(ErrorOf([&] { ParsePopMap(theText); }), theMessage) << theText;
  }
}

// Populations in order of their first line in the map, rows within each in
// the data's order, rows the map leaves out counted.
TEST(PopMapTest, GroupingFollowsTheMapForPopulationsAndTheDataForRows) {
  const std::vector<std::string> theNames = {"a", "b", "c", "d", "e", "f"};
  // The map starts with e, so P2 leads; its rows are a and e, 0 and 4, in the data's order. P1
  // follows with rows 1 and 3, P3 with row 5, and c is the one row left out.
  const auto theGrouping = GroupByPopMap(ParsePopMap("e P2\nb P1\nf P3\na P2\nd P1\n"), theNames);
  EXPECT_EQ(theGrouping.mRows, (std::vector<std::size_t>{0, 4, 1, 3, 5}));
  EXPECT_EQ(theGrouping.mPopSizes, (std::vector<int>{2, 2, 1}));
  EXPECT_EQ(theGrouping.mPopNames, (std::vector<std::string>{"P2", "P1", "P3"}));
  EXPECT_EQ(theGrouping.mNumLeftOut, 1u);

  EXPECT_EQ(ErrorOf([&] { GroupByPopMap(ParsePopMap("a P\nz P\n"), theNames); }),
            "population map: sample \"z\" is not in the data");
  // Two rows of one name: a map naming it cannot say which; one that does not leaves both out.
  const std::vector<std::string> theTwice = {"a", "b", "a"};
  EXPECT_EQ(ErrorOf([&] { GroupByPopMap(ParsePopMap("a P\n"), theTwice); }),
            "population map: the data have more than one sample named \"a\"");
  EXPECT_EQ(GroupByPopMap(ParsePopMap("b P\n"), theTwice).mNumLeftOut, 2u);
}

// X is first in the map, so the line of c moves to the top, followed by that of a, and the line of
// b is dropped. The map's populations replace the single one of the import.
TEST(PopMapTest, RegroupedImportMovesLinesNamesAndPopulations) {
  ImportedData theData;
  theData.mFormat = DataFormat::kVcf;
  theData.mTable = "0/0\t1\n0/1\t2\n1/1\t3\n";
  theData.mIsolateNames = {"a", "b", "c"};
  theData.mPopSizes = {3};
  theData.mPopNames = {"1"};
  const ImportedData theRegrouped =
      RegroupImport(theData, GroupByPopMap(ParsePopMap("c X\na Y\n"), theData.mIsolateNames));
  EXPECT_EQ(theRegrouped.mFormat, DataFormat::kVcf);
  EXPECT_EQ(theRegrouped.mTable, "1/1\t3\n0/0\t1\n");
  EXPECT_EQ(theRegrouped.mIsolateNames, (std::vector<std::string>{"c", "a"}));
  EXPECT_EQ(theRegrouped.mPopSizes, (std::vector<int>{1, 1}));
  EXPECT_EQ(theRegrouped.mPopNames, (std::vector<std::string>{"X", "Y"}));
  EXPECT_TRUE(theRegrouped.mIsReordered);
}
