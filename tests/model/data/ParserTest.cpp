/*
 * Checks how input text becomes a dataset: the errors for malformed text, the accepted line ends,
 * the trimming of alleles, the warning on empty columns and the state of a freshly loaded model.
 * Texts go through LoadModel, and the results are read with CellTexts or from the yarl::ParseError
 * thrown. The first line fixes the number of loci and whether cells are haploid or diploid, and
 * later rows are held to that. An empty line after the first ends the data.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "Error.h"
#include "ModelFixtures.h"
#include "data/TessarinModel.h"

namespace {

using Cells = std::vector<std::vector<std::string>>;

// The text is a std::string because one case holds a NUL byte, which would cut a C string short;
// that case passes its length of 9 explicitly.
struct ErrorCase {
  const char* name;
  std::string text;
  const char* description;
  long lineNum;  // 0: the error names the data file instead
};

// Compared to the letter with what(), so a change of wording in the parser has to be made here
// too.
const char* const kIllegal = "illegal allele";
const char* const kNoColumnDelimiter = "missing column delimiter";
const char* const kNoAlleleSeparator = "missing allele seperator";

const ErrorCase kErrorCases[] = {
    // The file as a whole.
    {"empty file", "", "the data file is empty", 0},
    {"empty first line", "\nA\t1\n", "the first line of the data file holds no data", 0},
    {"first line of tabs", "\t\t\nA\t1\n", "the first line of the data file holds no data", 0},
    {"first line ended by CR LF", "\r\nA\t1\n", "the first line of the data file holds no data", 0},
    {"first line ended by CR", "\rA\t1\n", "the first line of the data file holds no data", 0},
    {"too few slashes", "1/2\t3\n", kNoColumnDelimiter, 0},
    {"too many slashes", "1/2/3\t4/5\n", kNoColumnDelimiter, 0},
    // Haploid cells.
    {"dash inside", "A\t1\nA-1\t2\n", kIllegal, 2},
    {"decimal point", "A\t1\n1.0\t2\n", kIllegal, 2},
    {"hash in last cell", "A\t1\nB\t#1\nC\t2\n", kIllegal, 2},
    {"hash in last cell of last line", "A\t1\nB\t#1\n", kIllegal, 2},
    {"inner space", "A\t1\nB C\t2\n", kIllegal, 2},
    {"NUL byte", std::string("A\t1\nB\0\t2\n", 9), kIllegal, 2},
    {"byte above 127", "A\t1\nB\t\xe9\n", kIllegal, 2},
    {"UTF-8 letter", "A\t1\nB\t\xc3\xa9\n", kIllegal, 2},
    {"DEL byte", "A\t1\nB\x7f\t2\n", kIllegal, 2},
    {"row short of cells runs into the next", "A\tB\tC\nD\tE\nF\tG\tH\n", kIllegal, 3},
    {"row with an extra cell", "A\tB\tC\nD\tE\tF\tG\n", kIllegal, 2},
    {"short last row", "A\tB\tC\nD\tE", kNoColumnDelimiter, 2},
    {"short last row with line end", "A\tB\tC\nD\tE\n", kNoColumnDelimiter, 3},  // the cell took the line end
    // Diploid cells.
    {"three alleles", "1/2\t3/4\n1/2/3\t3/4\n", kIllegal, 2},
    {"cell without slash", "1/2\t3/4\n12\t3/4\n", kIllegal, 2},
    {"illegal first allele", "1/2\t3/4\nx.1/2\t3/4\n", kIllegal, 2},
    {"illegal last allele", "1/2\t3/4\n1/2\t3/x!\n", kIllegal, 2},
    {"input ends before the slash", "1/2\t3/4\n5", kNoAlleleSeparator, 2},
    {"input ends before the tab", "1/2\t3/4\n5/6", kNoColumnDelimiter, 2},
};

TEST(ParserTest, ErrorsCarryTheirDescription) {
  for (const ErrorCase& theCase : kErrorCases) {
    SCOPED_TRACE(theCase.name);
    try {
      LoadModel(theCase.text, DiscardStream(), "data.txt");
      ADD_FAILURE() << "loaded";
    } catch (const yarl::ParseError& theError) {
      // The catch would also take a derived class; typeid on the reference compares the dynamic
      // type, so only a plain ParseError passes.
      EXPECT_EQ(typeid(theError), typeid(yarl::ParseError));
      EXPECT_STREQ(theError.what(), theCase.description);
      // An error names either the file, with line number 0, or a line, with an empty source.
      EXPECT_EQ(theError.Source(), theCase.lineNum == 0 ? "data.txt" : "");
      EXPECT_EQ(theError.LineNum(), theCase.lineNum);
    }
  }
}

// Three isolates at two loci, in every form of line end.
TEST(ParserTest, LineEndsGiveTheSameDataset) {
  const Cells kExpected = {{"A", "1"}, {"B", "?"}, {"a1", "-"}};
  // CR LF and LF CR each have to count as one line end. Taken as two they would form an empty
  // line, which ends the data, and only the first isolate would be loaded. The last row may also
  // end without a line end.
  const char* const kTexts[] = {
      "A\t1\nB\t?\na1\t-\n",   "A\t1\rB\t?\ra1\t-\r",       "A\t1\r\nB\t?\r\na1\t-\r\n",
      "A\t1\nB\t?\na1\t-",     "A\t1\n\rB\t?\n\ra1\t-\n\r",
      "A\t1\r\nB\t?\ra1\t-\n",  // mixed
  };
  for (const char* theText : kTexts) {
    SCOPED_TRACE(theText);
    const auto theModel = LoadModel(theText);
    EXPECT_EQ(theModel->GetPloidy(), kPloidy_Haploid);
    EXPECT_EQ(CellTexts(*theModel), kExpected);
    EXPECT_FALSE(theModel->IsMissing(0, 1));
    EXPECT_TRUE(theModel->IsMissing(1, 1));
    EXPECT_TRUE(theModel->IsMissing(2, 1));
  }
}

TEST(ParserTest, DiploidCells) {
  const auto theModel = LoadModel("1/2\t3/4\n?/1\t 12 / 7 \n");
  ASSERT_EQ(theModel->GetPloidy(), kPloidy_Diploid);
  // Spaces are removed around each allele, not just around the cell: " 12 / 7 " becomes "12/7".
  EXPECT_EQ(CellTexts(*theModel), (Cells{{"1/2", "3/4"}, {"?/1", "12/7"}}));
  const tAllelePair& theCell = (*theModel->DiploData())[1][0];
  EXPECT_EQ(theCell.alleleA, "?");
  EXPECT_EQ(theCell.alleleB, "1");
  // Loading assigns no diplotype symbol; the field stays 0 until InitDTypeTranslations fills it.
  EXPECT_EQ(theCell.transNumDTypes, 0);
  EXPECT_TRUE(theModel->IsMissing(1, 0));
  EXPECT_EQ(theModel->HaploData(), nullptr);
}

// Tab, vertical tab and form feed before the dash are dropped like spaces. A cell of spaces
// becomes an empty allele.
TEST(ParserTest, SpacesAroundAllelesAreRemoved) {
  const auto theModel = LoadModel(" 12 \t Ab12\n   \t\t\v\f-\n");
  EXPECT_EQ(CellTexts(*theModel), (Cells{{"12", "Ab12"}, {"", "-"}}));
  EXPECT_FALSE(theModel->IsMissing(1, 0));  // the empty allele is valid and not missing
}

// Spaces do count as a cell, unlike a first line of tabs only, which is refused as holding no
// data.
TEST(ParserTest, FirstLineOfSpacesHoldsOneEmptyAllele) {
  const auto theModel = LoadModel("  \n");
  EXPECT_EQ(CellTexts(*theModel), (Cells{{""}}));
}

TEST(ParserTest, EmptyColumnsWarnOnce) {
  std::ostringstream theConsole;
  // Trailing tabs add no loci: the first line gives two, not four. Two lines have such tabs, but
  // the warning is printed once.
  const auto theModel = LoadModel("1\t2\t\t\n3\t4\t\n5\t6\n", theConsole);
  EXPECT_EQ(theConsole.str(), "Warning: there are empty columns in the input data.\n");
  EXPECT_EQ(CellTexts(*theModel), (Cells{{"1", "2"}, {"3", "4"}, {"5", "6"}}));

  std::ostringstream theQuietConsole;
  LoadModel("\t1\n\t2\n", theQuietConsole);  // a leading empty field is a locus
  EXPECT_EQ(theQuietConsole.str(), "");
}

// Whatever follows the empty line is not parsed: "#!" and "1/2/3" would be errors in these haploid
// tables. In "2\r\r\n" the first CR ends the row and the CR LF is the empty line.
TEST(ParserTest, EmptyLineEndsTheData) {
  const char* const kTexts[] = {"A\t1\nB\t2\n\nC\t3\n", "A\t1\nB\t2\n\n#!\tjunk\n", "A\t1\nB\t2\r\r\n1/2/3",
                                "A\t1\nB\t2\n\n"};
  for (const char* theText : kTexts) {
    SCOPED_TRACE(theText);
    EXPECT_EQ(CellTexts(*LoadModel(theText)), (Cells{{"A", "1"}, {"B", "2"}}));
  }
}

// Three loci give three linkage groups and 3 pairs; two isolates form one population and 1 pair.
TEST(ParserTest, StateAfterLoading) {
  const auto theModel = LoadModel("1\t2\t3\n4\t5\t6\n", DiscardStream(), "dir/pop.txt");
  EXPECT_EQ(theModel->GetDataName(), "dir/pop.txt");
  EXPECT_EQ(theModel->mLinkages.GetNumParts(), 3);
  EXPECT_EQ(theModel->mPops.GetNumParts(), 1);
  EXPECT_EQ(theModel->GetNumPairsSites(), 3u);
  EXPECT_EQ(theModel->GetNumPairsIsolates(), 1u);
  EXPECT_FALSE(theModel->mExcludeLoci);
  EXPECT_FALSE(theModel->mExcludeIso);
  // The original copy was taken: including all data gives the table back.
  theModel->DeleteRow(0);
  theModel->IncludeAllData();
  EXPECT_EQ(CellTexts(*theModel), (Cells{{"1", "2", "3"}, {"4", "5", "6"}}));
}

// One letter in one allele makes the whole dataset unrankable. Missing symbols, leading zeros and
// the empty allele do not.
TEST(ParserTest, RankableData) {
  struct RankCase {
    const char* text;
    bool isRankable;
  };
  const RankCase kCases[] = {
      {"?\t-\n\t007\n", true},
      {"1\t2\n3\t4a\n", false},
      {"1/2\t?/-\n", true},
      {"1/2\t3/x\n", false},
  };
  for (const RankCase& theCase : kCases) {
    EXPECT_EQ(LoadModel(theCase.text)->GetIsDataRankable(), theCase.isRankable) << theCase.text;
  }
}

TEST(ParserTest, LargeInputLoads) {
  // Two rows of 100,000 loci: each line is about a megabyte.
  const int kNumCols = 100000;
  std::string theLine;
  // The tab goes before each cell but the first, so the line has no trailing tab and no empty
  // column. Nine digits and a tab make 10 bytes per locus.
  for (int j = 0; j < kNumCols; ++j) theLine += (j == 0 ? "" : "\t") + std::string("123456789");
  const auto theModel = LoadModel(theLine + "\n" + theLine + "\n");
  EXPECT_EQ(theModel->GetNumCols(), static_cast<unsigned int>(kNumCols));
  EXPECT_EQ(theModel->GetNumRows(), 2u);
  // The illegal character is at the very end of the second row, so it is found only if the text is
  // checked to its last cell.
  EXPECT_THROW(LoadModel(theLine + "\n" + theLine + "x!\n"), yarl::ParseError);
}

}  // namespace
