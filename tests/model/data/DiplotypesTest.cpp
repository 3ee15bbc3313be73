// Diplotype translation: symbols of the cells, the representatives and the
// step matrix, and the limit of 52 diplotypes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Error.h"
#include "ModelFixtures.h"
#include "data/TessarinModel.h"

namespace {

// The cell symbols, one text per isolate in locus order.
std::vector<std::string> CellSymbols(const TessarinModel& iModel) {
  std::vector<std::string> theRows;
  for (const DiploRow& theRow : *iModel.DiploData()) {
    std::string theSymbols;
    for (const tAllelePair& theCell : theRow) theSymbols += theCell.transNumDTypes;
    theRows.push_back(theSymbols);
  }
  return theRows;
}

// The representatives as "a/b=S".
std::vector<std::string> Representatives(const TessarinModel& iModel) {
  std::vector<std::string> theReps;
  for (const tAllelePair& theRep : iModel.GetDiploTrans()) {
    theReps.push_back(theRep.alleleA + "/" + theRep.alleleB + "=" + theRep.transNumDTypes);
  }
  return theReps;
}

// One locus; isolate i (from 0) holds the homozygote "i/i", so every cell is
// a diplotype of its own. Isolates listed after them follow as given.
std::string DistinctHomozygotes(int iCount, const std::string& iMore = "") {
  std::string theText;
  for (int i = 0; i < iCount; ++i) theText += std::to_string(i) + "/" + std::to_string(i) + "\n";
  return theText + iMore;
}

}  // namespace

TEST(DiplotypesTest, CellsGetTheSymbolOfTheirFirstCompatibleRepresentative) {
  struct Case {
    const char* name;
    const char* data;
    std::vector<std::string> symbols;
    std::vector<std::string> reps;
    std::vector<std::vector<int>> steps;
  };
  const std::vector<Case> theCases = {
      {"allele order does not matter", "1/2\n2/1\n", {"A", "A"}, {"1/2=A"}, {{0}}},
      {"one table for all loci", "1/2\t1/2\n", {"AA"}, {"1/2=A"}, {{0}}},
      {"one allele shared", "1/2\n1/3\n", {"A", "B"}, {"1/2=A", "1/3=B"}, {{0, 1}, {1, 0}}},
      {"no allele shared", "1/2\n3/4\n", {"A", "B"}, {"1/2=A", "3/4=B"}, {{0, 2}, {2, 0}}},
      {"missing allele joins a compatible diplotype",
       "1/2\n3/4\n?/3\n",
       {"A", "B", "B"},
       {"1/2=A", "3/4=B"},
       {{0, 2}, {2, 0}}},
      {"missing allele founds a diplotype", "?/3\n3/4\n1/2\n", {"A", "A", "B"}, {"?/3=A", "1/2=B"}, {{0, 1}, {1, 0}}},
      {"fully missing first cell takes everything", "?/?\n1/2\n3/4\n", {"A", "A", "A"}, {"?/?=A"}, {{0}}},
      {"visited locus by locus",
       "1/2\t5/6\n3/4\t2/1\n",
       {"AC", "BA"},
       {"1/2=A", "3/4=B", "5/6=C"},
       {{0, 2, 2}, {2, 0, 2}, {2, 2, 0}}},
  };
  for (const Case& theCase : theCases) {
    auto theModel = LoadModel(theCase.data);
    theModel->InitDTypeTranslations();
    EXPECT_EQ(CellSymbols(*theModel), theCase.symbols) << theCase.name;
    EXPECT_EQ(Representatives(*theModel), theCase.reps) << theCase.name;
    EXPECT_EQ(theModel->GetStepMatrix(), theCase.steps) << theCase.name;
  }
}

TEST(DiplotypesTest, RunningTwiceGivesTheSameTranslation) {
  auto theModel = LoadModel("1/2\t?/4\n3/4\t2/2\n2/1\t-/-\n");
  theModel->InitDTypeTranslations();
  const auto theSymbols = CellSymbols(*theModel);
  const auto theReps = Representatives(*theModel);
  const auto theSteps = theModel->GetStepMatrix();
  theModel->InitDTypeTranslations();
  EXPECT_EQ(CellSymbols(*theModel), theSymbols);
  EXPECT_EQ(Representatives(*theModel), theReps);
  EXPECT_EQ(theModel->GetStepMatrix(), theSteps);
}

TEST(DiplotypesTest, SymbolsRunFromUpperToLowerCaseLetters) {
  const std::vector<std::pair<unsigned int, char>> theCases = {{0, 'A'}, {25, 'Z'}, {26, 'a'}, {51, 'z'}};
  for (const auto& [theIndex, theSymbol] : theCases) EXPECT_EQ(TessarinModel::GenerateDTypeSymbol(theIndex), theSymbol);
  for (const unsigned int theIndex : {52u, 53u, 1000u}) {
    try {
      TessarinModel::GenerateDTypeSymbol(theIndex);
      ADD_FAILURE() << theIndex << " gave a symbol";
    } catch (const yarl::FormatError& theError) {
      EXPECT_STREQ(theError.what(), "More than 52 diplotypes");
    }
  }
}

TEST(DiplotypesTest, FiftyTwoDiplotypesFit) {
  auto theModel = LoadModel(DistinctHomozygotes(52));
  theModel->InitDTypeTranslations();
  ASSERT_EQ(theModel->GetDiploTrans().size(), 52u);
  EXPECT_EQ(theModel->GetDiploTrans().front().transNumDTypes, 'A');
  EXPECT_EQ(theModel->GetDiploTrans().back().transNumDTypes, 'z');
  EXPECT_EQ(CellSymbols(*theModel)[51], "z");
  EXPECT_EQ(theModel->GetStepMatrix().size(), 52u);
}

TEST(DiplotypesTest, TheFiftyThirdDiplotypeStopsTheTranslationWhereItIs) {
  // Locus 1: 52 distinct homozygotes 0/0 to 51/51, then a missing cell and
  // 0/0, both joining A. Locus 2: all 7/7 (symbol H) except in the isolate
  // with the missing cell, which holds 99/99. Without that isolate there are
  // 52 diplotypes; with it, 99/99 is the 53rd.
  std::string theText;
  for (int i = 0; i < 52; ++i) theText += std::to_string(i) + "/" + std::to_string(i) + "\t7/7\n";
  theText += "?/?\t99/99\n0/0\t7/7\n";
  auto theModel = LoadModel(theText);

  ASSERT_TRUE(theModel->ExcludeMissingIso());
  theModel->InitDTypeTranslations();
  const auto theSteps = theModel->GetStepMatrix();
  ASSERT_EQ(theSteps.size(), 52u);

  theModel->IncludeAllData();
  try {
    theModel->InitDTypeTranslations();
    FAIL() << "53 diplotypes were translated";
  } catch (const yarl::FormatError& theError) {
    EXPECT_STREQ(theError.what(), "More than 52 diplotypes");
  }
  // The cells visited before the failing one carry their symbols; the
  // failing one and the later ones keep 0.
  EXPECT_EQ(theModel->GetDiploTrans().size(), 52u);
  EXPECT_EQ(theModel->GetStepMatrix(), theSteps);
  const DiploTable& theData = *theModel->DiploData();
  EXPECT_EQ(theData[51][0].transNumDTypes, 'z');
  EXPECT_EQ(theData[52][0].transNumDTypes, 'A');
  EXPECT_EQ(theData[53][0].transNumDTypes, 'A');
  EXPECT_EQ(theData[51][1].transNumDTypes, 'H');
  EXPECT_EQ(theData[52][1].transNumDTypes, 0);
  EXPECT_EQ(theData[53][1].transNumDTypes, 0);
}

TEST(DiplotypesTest, HaploidExportLeavesTheTranslationAlone) {
  auto theModel = LoadModel("1\t2\n3\t4\n");
  std::ostringstream theOut;
  theModel->InitPaupFile(theOut);
  EXPECT_TRUE(theModel->GetDiploTrans().empty());
  EXPECT_TRUE(theModel->GetStepMatrix().empty());
}
