// A diversity run cut into pieces of replicates: the pieces' texts, each
// piece's head written once and its tally added up, give the whole run's
// files to the byte, in the fast and the plain computation; the tally's
// text reads back to the same bits and refuses what is not one.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ModelFixtures.h"
#include "data/TessarinModel.h"
#include "diversity/DiversityTally.h"

namespace {

// Twelve isolates, four loci, missing cells, two clones.
const char* const kHaploid =
    "1\t1\t3\t7\n1\t1\t3\t7\n1\t2\t3\t8\n2\t2\t4\t8\n2\t?\t4\t7\n2\t2\t5\t9\n"
    "1\t2\t4\t9\n2\t1\t-\t8\n1\t1\t5\t7\n2\t2\t3\t9\n1\t2\t5\t8\n2\t1\t4\t7\n";
const char* const kDiploid =
    "1/2\t3/3\t5/6\n1/1\t3/4\t5/5\n2/2\t4/4\t6/6\n1/2\t3/4\t?/6\n1/1\t3/3\t5/6\n2/2\t3/4\t5/5\n"
    "1/2\t4/4\t6/6\n1/1\t3/3\t5/5\n";

constexpr long kSeed = 424242;

struct Texts {
  std::string mStats;
  std::string mPairs;
};

std::unique_ptr<TessarinModel> Model(const char* iData, bool iIsPlain) {
  auto theModel = LoadModel(iData);
  theModel->UseReferenceComputation(iIsPlain);
  return theModel;
}

Texts WholeRun(const char* iData, bool iIsPlain, long iNumReps) {
  auto theModel = Model(iData, iIsPlain);
  theModel->Rng().SetSeed(kSeed);
  std::ostringstream theStats, thePairs, thePaup;
  theModel->CalcDiversity(true, iNumReps, false, theStats, thePairs, thePaup);
  return {theStats.str(), thePairs.str()};
}

// The pieces of the cut, each on a model of its own, joined as tessarin merge joins them.
Texts JoinedPieces(const char* iData, bool iIsPlain, long iNumReps, const std::vector<std::pair<long, long>>& iCut) {
  Texts theJoined;
  DiversityTally theSum;
  for (std::size_t p = 0; p < iCut.size(); ++p) {
    auto theModel = Model(iData, iIsPlain);
    theModel->Rng().SetSeed(kSeed);
    std::ostringstream theStats, thePairs, thePaup;
    DiversityPiece thePiece;
    thePiece.mFirst = iCut[p].first;
    thePiece.mLast = iCut[p].second;
    theModel->CalcDiversity(true, iNumReps, false, theStats, thePairs, thePaup, &thePiece);
    const auto theSkip = [&](std::size_t k) { return p == 0 ? 0 : static_cast<std::size_t>(thePiece.mHeadSizes[k]); };
    theJoined.mStats += theStats.str().substr(theSkip(0));
    theJoined.mPairs += thePairs.str().substr(theSkip(1));
    if (p == 0) {
      theSum = thePiece.mTally;
    } else {
      EXPECT_TRUE(theSum.Add(thePiece.mTally));
    }
  }
  std::ostringstream theStatsTail, thePairsTail;
  theStatsTail << std::showpoint;
  thePairsTail << std::showpoint;
  WriteDiversityPValues(theSum, theStatsTail, &thePairsTail);
  theJoined.mStats += theStatsTail.str();
  theJoined.mPairs += thePairsTail.str();
  return theJoined;
}

TEST(DiversityPieceTest, JoinedPiecesAreTheWholeRun) {
  const std::vector<std::vector<std::pair<long, long>>> theCuts = {
      {{1, 9}}, {{1, 4}, {5, 9}}, {{1, 1}, {2, 8}, {9, 9}}, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}}};
  for (const char* theData : {kHaploid, kDiploid}) {
    for (const bool isPlain : {false, true}) {
      const Texts theWhole = WholeRun(theData, isPlain, 9);
      ASSERT_NE(theWhole.mStats.find("P_Values"), std::string::npos);
      for (const auto& theCut : theCuts) {
        const Texts theJoined = JoinedPieces(theData, isPlain, 9, theCut);
        EXPECT_EQ(theJoined.mStats, theWhole.mStats) << (isPlain ? "plain, " : "fast, ") << theCut.size() << " pieces";
        EXPECT_EQ(theJoined.mPairs, theWhole.mPairs) << (isPlain ? "plain, " : "fast, ") << theCut.size() << " pieces";
      }
    }
  }
}

DiversityTally SomeTally() {
  DiversityTally theTally;
  theTally.mNumRandomizations = 99;
  theTally.mIsRankable = true;
  theTally.mObserved = {12, 3, 0.1 + 0.2, 0.0, -1.0 / 3.0, std::numeric_limits<double>::quiet_NaN(), 1e-300};
  theTally.mCounts = {0, 99, 5, 1, 2, 3, 4};
  theTally.mPairHasPValue = {1, 0, 1};
  theTally.mPairCounts = {7, 0, 99};
  return theTally;
}

std::string TextOf(const DiversityTally& iTally) {
  std::ostringstream theText;
  iTally.Write(theText);
  return theText.str();
}

TEST(DiversityPieceTest, TallyReadsBackToTheSameBits) {
  const DiversityTally theTally = SomeTally();
  std::istringstream theText(TextOf(theTally));
  DiversityTally theRead;
  ASSERT_TRUE(DiversityTally::Read(theText, theRead));
  EXPECT_EQ(TextOf(theRead), TextOf(theTally));
  EXPECT_EQ(theRead.mObserved[2], 0.1 + 0.2);
  EXPECT_TRUE(std::isnan(theRead.mObserved[5]));
  // Adding it to itself doubles the counts and keeps the observed values.
  ASSERT_TRUE(theRead.Add(theTally));
  EXPECT_EQ(theRead.mCounts[1], 198u);
  EXPECT_EQ(theRead.mPairCounts[2], 198.0);
}

TEST(DiversityPieceTest, TallyRefusesOtherDataAndBadText) {
  DiversityTally theSum = SomeTally();
  DiversityTally theOther = SomeTally();
  theOther.mObserved[4] = std::nextafter(theOther.mObserved[4], 0.0);
  EXPECT_FALSE(theSum.Add(theOther));
  theOther = SomeTally();
  theOther.mNumRandomizations = 100;
  EXPECT_FALSE(theSum.Add(theOther));
  EXPECT_EQ(theSum.mCounts[1], 99u) << "a refused tally changes nothing";

  const std::string theGood = TextOf(SomeTally());
  const std::vector<std::pair<std::string, std::string>> theEdits = {
      {"counts 0 99", "counts 0 100"},        // a count above the number of randomisations
      {"pair-defined 101", "pair-defined 1x1"},
      {"pair-counts 7 0 99", "pair-counts 7 0"},  // one count short
      {"pair-counts 7 0 99", "pair-counts 7 0 99 1"},
      {"rankable 1", "rankable 2"},
      {"observed 0x1.8p+3", "observed twelve"},
  };
  for (const auto& [theFrom, theTo] : theEdits) {
    std::string theText = theGood;
    ASSERT_NE(theText.find(theFrom), std::string::npos) << theFrom;
    theText.replace(theText.find(theFrom), theFrom.size(), theTo);
    std::istringstream theIn(theText);
    DiversityTally theRead;
    EXPECT_FALSE(DiversityTally::Read(theIn, theRead)) << theTo;
  }
  std::istringstream theTruncated(theGood.substr(0, theGood.size() / 2));
  DiversityTally theRead;
  EXPECT_FALSE(DiversityTally::Read(theTruncated, theRead));
}

}  // namespace

// The P value of rBarS is a one-sided test doubled: written as 1 at most,
// since a P value is a probability. The others are not doubled.
TEST(DiversityPieceTest, DoubledPValueIsAtMostOne) {
  struct Case {
    int mStat;
    long mNumReps;
    unsigned long mCount;
    const char* mExpected;
  };
  const Case kCases[] = {
      {kRBarS, 99, 52, "1"},          // 2 * 52 / 99 = 1.0505...
      {kRBarS, 99, 99, "1"},          // every replicate reached it: 2
      {kRBarS, 99, 30, "0.606061"},   // 2 * 30 / 99
      {kRBarS, 99, 0, "< 0.020202"},  // 2 / 99
      {kRBarS, 1, 0, "< 1"},          // 2 / 1
      {kIndAssoc, 99, 52, "0.525253"},
  };
  for (const Case& theCase : kCases) {
    DiversityTally theTally;
    theTally.mNumRandomizations = theCase.mNumReps;
    theTally.mIsRankable = true;
    theTally.mObserved[theCase.mStat] = 0.25;
    theTally.mCounts[theCase.mStat] = theCase.mCount;
    std::ostringstream theText;
    WriteDiversityPValue(theText, theTally, theCase.mStat);
    EXPECT_EQ(theText.str(), theCase.mExpected) << theCase.mStat << " " << theCase.mCount << "/" << theCase.mNumReps;
  }
}
