// A plot run cut into pieces of samplings: the file's head from the first
// piece and the rows written from the pieces' samples joined in order are
// the whole run's file to the byte, in the fast and the plain computation.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ModelFixtures.h"
#include "data/TessarinModel.h"
#include "plot/PlotTally.h"

namespace {

// Ten isolates at five loci. The first two are identical, and both signs for a missing allele, ?
// and -, occur.
const char* const kData =
    "1\t1\t3\t7\t2\n1\t1\t3\t7\t2\n1\t2\t3\t8\t1\n2\t2\t4\t8\t1\n2\t?\t4\t7\t2\n2\t2\t5\t9\t1\n"
    "1\t2\t4\t9\t2\n2\t1\t-\t8\t1\n1\t1\t5\t7\t1\n2\t2\t3\t9\t2\n";
constexpr int kSamplings = 10;

std::string WholeRun(bool iIsPlain) {
  auto theModel = LoadModel(kData);
  theModel->UseReferenceComputation(iIsPlain);
  theModel->SetSeed(31);
  std::ostringstream theFile;
  theModel->PlotDiv(kSamplings, theFile);
  return theFile.str();
}

// Each piece runs on a fresh model with the same seed, as a separate run would, so its samplings
// must come out as they do at the same place in the whole run.
std::string JoinedPieces(bool iIsPlain, const std::vector<std::pair<long, long>>& iCut) {
  std::string theHead;
  PlotTally theAll;
  for (std::size_t p = 0; p < iCut.size(); ++p) {
    auto theModel = LoadModel(kData);
    theModel->UseReferenceComputation(iIsPlain);
    theModel->SetSeed(31);
    std::ostringstream theFile;
    PlotTally thePiece;
    thePiece.mFirst = iCut[p].first;
    thePiece.mLast = iCut[p].second;
    // Given a piece, PlotDiv writes only the head to theFile and leaves the samples of the range
    // in thePiece.
    theModel->PlotDiv(kSamplings, theFile, &thePiece);
    if (p == 0) {
      theHead = theFile.str();
      theAll = thePiece;
    } else {
      EXPECT_EQ(theFile.str(), theHead) << "every piece writes the same head";
      EXPECT_TRUE(theAll.Append(thePiece));
    }
  }
  std::ostringstream theRows;
  // The rows are written with trailing zeros, 2.00000 rather than 2, which needs showpoint on the
  // stream.
  theRows << std::showpoint;
  WritePlotLines(theRows, theAll);
  return theHead + theRows.str();
}

TEST(PlotPieceTest, JoinedPiecesAreTheWholeRun) {
  for (const bool isPlain : {false, true}) {
    const std::string theWhole = WholeRun(isPlain);
    // Each cut covers samplings 1 to 10 in order; the last has pieces of a single sampling at both
    // ends.
    for (const auto& theCut : std::vector<std::vector<std::pair<long, long>>>{
             {{1, 10}}, {{1, 5}, {6, 10}}, {{1, 1}, {2, 9}, {10, 10}}}) {
      EXPECT_EQ(JoinedPieces(isPlain, theCut), theWhole) << (isPlain ? "plain, " : "fast, ") << theCut.size();
    }
  }
}

TEST(PlotPieceTest, TallyReadsBackAndAppendsOnlyTheNextPiece) {
  PlotTally theFirst;
  theFirst.mFirst = 1;
  theFirst.mLast = 2;
  theFirst.mNumGtypes = {{3, 4}, {5}};
  // Values without a short decimal form: 0.1 + 0.2 is not exactly 0.3. They are compared for
  // equality below, so the text must carry enough digits to restore each double exactly.
  theFirst.mDiversities = {{0.1 + 0.2, 1.0 / 3.0}, {0.75}};
  std::ostringstream theText;
  theFirst.Write(theText);
  std::istringstream theIn(theText.str());
  PlotTally theRead;
  ASSERT_TRUE(PlotTally::Read(theIn, theRead));
  EXPECT_EQ(theRead.mDiversities, theFirst.mDiversities);
  EXPECT_EQ(theRead.mNumGtypes, theFirst.mNumGtypes);

  PlotTally theNext = theFirst;
  theNext.mFirst = 4;  // sampling 3 missing
  theNext.mLast = 4;
  EXPECT_FALSE(theRead.Append(theNext));
  theNext.mFirst = 3;
  // Samplings 3 and 4 follow directly on 1 and 2. The first list grows from two values to four,
  // which also shows that the refused piece added nothing.
  EXPECT_TRUE(theRead.Append(theNext));
  EXPECT_EQ(theRead.mLast, 4);
  EXPECT_EQ(theRead.mNumGtypes[0].size(), 4u);

  // Half of the text stands for a tally cut off while being written, which Read must refuse.
  std::istringstream theTruncated(theText.str().substr(0, theText.str().size() / 2));
  EXPECT_FALSE(PlotTally::Read(theTruncated, theRead));
}

}  // namespace
