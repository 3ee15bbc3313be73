// A theta run cut into pieces of replicates: each piece replays the shuffles
// before its own, so the pieces' texts, the head written once and the P value
// written from the summed tallies, give the whole run's file to the byte, in
// the fast and the plain computation, with missing data moving or fixed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ModelFixtures.h"
#include "data/TessarinModel.h"
#include "theta/FastTheta.h"
#include "theta/ThetaTally.h"

namespace {

// Three populations of four isolates; loci 2 to 4 have missing cells, locus 1 none.
const char* const kHaploid =
    "1\t1\t3\t7\n1\t1\t3\t7\n1\t2\t3\t8\n2\t2\t4\t8\n2\t?\t4\t7\n2\t2\t5\t9\n"
    "1\t2\t4\t9\n2\t1\t-\t8\n1\t1\t5\t?\n2\t2\t3\t9\n1\t2\t5\t8\n2\t1\t4\t7\n";
// Three populations of three isolates; one cell has a missing allele.
const char* const kDiploid =
    "1/2\t3/3\t5/6\n1/1\t3/4\t5/5\n2/2\t4/4\t6/6\n1/2\t3/4\t?/6\n1/1\t3/3\t5/6\n2/2\t3/4\t5/5\n"
    "1/2\t4/4\t6/6\n1/1\t3/3\t5/5\n2/2\t4/4\t5/6\n";

constexpr long kSeed = 5150;
// The cuts below must cover replicates 1 to 9 without gap or overlap, so they have to change
// together with this number.
constexpr unsigned int kNumReps = 9;

// One setup of a theta run. The sizes in mPopSizes follow the order of the rows and add up to
// their number: 4 + 4 + 4 for the 12 haploid rows, 3 + 3 + 3 for the 9 diploid ones.
struct Case {
  const char* mData;
  std::vector<int> mPopSizes;
  std::vector<unsigned int> mSelection;  // populations from 0
  bool mIsPlain;
  missing_t mMissing;
  unsigned int mNumJobs;
};

Combination Pops(const std::vector<unsigned int>& iPops) {
  Combination theCombo;
  for (const unsigned int thePop : iPops) theCombo.Add(thePop);
  return theCombo;
}

// Builds a fresh model for each run or piece. All get the same seed, which is what lets a piece
// replay the shuffles of the replicates before its own.
std::unique_ptr<TessarinModel> Model(const Case& iCase) {
  auto theModel = LoadModel(iCase.mData);
  theModel->mPops.SetParts(iCase.mPopSizes);
  theModel->UseReferenceComputation(iCase.mIsPlain);
  theModel->mDoMissingShuffle = iCase.mMissing;
  theModel->SetNumJobs(iCase.mNumJobs);
  theModel->SetSeed(kSeed);
  return theModel;
}

std::string WholeRun(const Case& iCase) {
  auto theModel = Model(iCase);
  Combination theSelection = Pops(iCase.mSelection);
  std::ostringstream theFile;
  // Without a piece the loop covers all replicates and writes the closing P value itself.
  theModel->CalcThetaChoiceLoop(theFile, theSelection, kNumReps);
  return theFile.str();
}

// The pieces of the cut, each on a model of its own, joined as tessarin merge joins them.
std::string JoinedPieces(const Case& iCase, const std::vector<std::pair<long, long>>& iCut) {
  // The ranges in iCut must be in order, because the texts are joined as they come.
  std::string theJoined;
  std::string theHead;
  ThetaTally theSum;
  for (std::size_t p = 0; p < iCut.size(); ++p) {
    auto theModel = Model(iCase);
    // Taken before the run, to check afterwards that its shuffles left no trace in the model's
    // cells.
    const auto theCells = CellTexts(*theModel);
    Combination theSelection = Pops(iCase.mSelection);
    std::ostringstream theFile;
    ThetaPiece thePiece;
    // First and last replicate are counted from 1 and both belong to the piece. The run fills in
    // the other fields used below: the length of the head and the tally.
    thePiece.mFirst = iCut[p].first;
    thePiece.mLast = iCut[p].second;
    theModel->CalcThetaChoiceLoop(theFile, theSelection, kNumReps, nullptr, &thePiece);
    EXPECT_EQ(CellTexts(*theModel), theCells) << "a piece leaves the data as they were";
    const std::string theText = theFile.str();
    const auto theHeadSize = static_cast<std::size_t>(thePiece.mHeadSize);
    if (p == 0) {
      theHead = theText.substr(0, theHeadSize);
      // The first piece keeps its head; from later ones only the text after the head is added, so
      // the head appears once.
      theJoined = theText;
      theSum = thePiece.mTally;
    } else {
      EXPECT_EQ(theText.substr(0, theHeadSize), theHead) << "every piece writes the same head";
      theJoined += theText.substr(theHeadSize);
      // Add returns false for a tally of another run, so this also checks that every piece found
      // the same observed theta.
      EXPECT_TRUE(theSum.Add(thePiece.mTally));
    }
  }
  std::ostringstream theTail;
  // The number format must be that of the whole run: without showpoint a P value of 1 would read
  // "1" in place of "1.00000".
  theTail << std::showpoint;
  WriteThetaPValue(theSum, theTail);
  return theJoined + theTail.str();
}

TEST(ThetaPieceTest, JoinedPiecesAreTheWholeRun) {
  // From the whole run as a single piece to one piece for each replicate, with uneven cuts
  // between. A piece starting at 9 has eight replicates to replay.
  const std::vector<std::vector<std::pair<long, long>>> theCuts = {
      {{1, 9}},
      {{1, 4}, {5, 9}},
      {{1, 1}, {2, 8}, {9, 9}},
      {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}}};
  std::vector<Case> theCases;
  for (const bool isPlain : {false, true}) {
    for (const missing_t theMissing : {kMissing_Free, kMissing_Fixed}) {
      theCases.push_back({kHaploid, {4, 4, 4}, {0, 1, 2}, isPlain, theMissing, 1});
      // Populations 1 and 3: the isolates of population 2 stay where they are.
      theCases.push_back({kHaploid, {4, 4, 4}, {0, 2}, isPlain, theMissing, 3});
      theCases.push_back({kDiploid, {3, 3, 3}, {0, 1, 2}, isPlain, theMissing, 3});
    }
  }
  for (const Case& theCase : theCases) {
    const std::string theWhole = WholeRun(theCase);
    // Makes sure that the whole run has the closing line, so that the comparison covers the P
    // value too.
    ASSERT_NE(theWhole.find("P value:\t"), std::string::npos);
    for (const auto& theCut : theCuts) {
      EXPECT_EQ(JoinedPieces(theCase, theCut), theWhole)
          << (theCase.mIsPlain ? "plain" : "fast") << (theCase.mMissing == kMissing_Fixed ? ", missing fixed" : "")
          << ", " << theCase.mSelection.size() << " populations, " << theCut.size() << " pieces";
    }
  }
}

// The codes of every cell, row by row.
std::vector<std::uint32_t> AllCodes(const AlleleCodes& iCodes) {
  // The order is row, locus, allele, so two lists are equal only if each allele of each cell
  // agrees.
  std::vector<std::uint32_t> theCodes;
  for (std::size_t r = 0; r < iCodes.NumRows(); ++r) {
    for (std::size_t k = 0; k < iCodes.NumCols(); ++k) {
      for (std::size_t a = 0; a < iCodes.Ploidy(); ++a) theCodes.push_back(iCodes.Allele(r, k, a));
    }
  }
  return theCodes;
}

TEST(ThetaPieceTest, ReplayedShufflesEqualShufflesInTurn) {
  for (const Case& theCase : std::vector<Case>{{kHaploid, {4, 4, 4}, {0, 2}, false, kMissing_Free, 1},
                                               {kHaploid, {4, 4, 4}, {0, 2}, false, kMissing_Fixed, 1},
                                               {kDiploid, {3, 3, 3}, {0, 1, 2}, false, kMissing_Fixed, 1}}) {
    auto theModel = Model(theCase);
    // Kept unshuffled and copied for each number of shuffles, so that the counts do not build on
    // one another.
    const FastTheta theStart(*theModel, Pops(theCase.mSelection));
    // Zero checks that replaying nothing changes neither the codes nor the generator.
    for (const std::uint64_t theNumShuffles : {0u, 1u, 2u, 17u}) {
      FastTheta theInTurn = theStart;
      FastTheta theReplayed = theStart;
      yarl::RandomService theRngInTurn;
      yarl::RandomService theRngReplayed;
      theRngInTurn.SetSeed(kSeed);
      theRngReplayed.SetSeed(kSeed);
      for (std::uint64_t n = 0; n < theNumShuffles; ++n) theInTurn.ShufflePops(theRngInTurn, theCase.mMissing);
      theReplayed.ReplayShuffles(theRngReplayed, theCase.mMissing, theNumShuffles);
      EXPECT_EQ(AllCodes(theReplayed.Codes()), AllCodes(theInTurn.Codes())) << theNumShuffles << " shuffles";
      // Equal codes are not enough: a piece draws its own shuffles from this generator next, so
      // the replay must use up exactly the random numbers that the shuffles in turn would have
      // used.
      EXPECT_EQ(theRngReplayed.GetState(), theRngInTurn.GetState());
      if (theNumShuffles > 0) {
        // Guards against a test that passes because neither way moved anything.
        EXPECT_NE(AllCodes(theReplayed.Codes()), AllCodes(theStart.Codes()));
      }
    }
  }
}

std::string TextOf(const ThetaTally& iTally) {
  std::ostringstream theText;
  iTally.Write(theText);
  return theText.str();
}

TEST(ThetaPieceTest, TallyReadsBackAddsUpAndRefusesOtherRuns) {
  ThetaTally theTally;
  theTally.mNumRandomizations = 99;
  // In doubles this sum is not 0.3 but differs in the last bits, so a text with too few digits
  // would not read back to the same value.
  theTally.mObserved = 0.1 + 0.2;
  theTally.mNumAsLarge = 7;
  for (const double theObserved : {0.1 + 0.2, -1.0 / 3.0, std::numeric_limits<double>::quiet_NaN()}) {
    theTally.mObserved = theObserved;
    std::istringstream theText(TextOf(theTally));
    ThetaTally theRead;
    ASSERT_TRUE(ThetaTally::Read(theText, theRead)) << theObserved;
    // The texts are compared and not the values, because a NaN never equals itself.
    EXPECT_EQ(TextOf(theRead), TextOf(theTally));
    // For the same reason Add must accept two NaN tallies as the same run, where a plain == would
    // refuse them.
    ASSERT_TRUE(theRead.Add(theTally)) << "a tally of the same observed theta, " << theObserved;
    EXPECT_EQ(theRead.mNumAsLarge, 14u);
  }

  theTally.mObserved = 0.1 + 0.2;
  ThetaTally theOther = theTally;
  // The next double above the observed theta: a difference in the last bit already marks another
  // run.
  theOther.mObserved = std::nextafter(theTally.mObserved, 1.0);
  ThetaTally theSum = theTally;
  EXPECT_FALSE(theSum.Add(theOther));
  theOther = theTally;
  theOther.mNumRandomizations = 100;
  EXPECT_FALSE(theSum.Add(theOther));
  EXPECT_EQ(theSum.mNumAsLarge, 7u) << "a refused tally changes nothing";

  const std::string theGood = TextOf(theTally);
  // Each edit spoils one thing in a good text: a count out of range, a surplus number, no
  // replicates, an observed value without its hexadecimal prefix, a wrong key. The part replaced
  // must occur in the text, or replace throws.
  const std::vector<std::pair<std::string, std::string>> theEdits = {
      {"as-large 7", "as-large 100"},  // more replicates than there are
      {"as-large 7", "as-large 7 8"},
      {"randomizations 99", "randomizations 0"},
      {"observed 0x", "observed x"},
      {"observed", "theta"},
  };
  for (const auto& [theFrom, theTo] : theEdits) {
    std::string theText = theGood;
    theText.replace(theText.find(theFrom), theFrom.size(), theTo);
    std::istringstream theIn(theText);
    ThetaTally theRead;
    EXPECT_FALSE(ThetaTally::Read(theIn, theRead)) << theTo;
  }
  // Cut before the count of replicates as large, so a tally that ends early must be refused and
  // not read with a default count.
  std::istringstream theTruncated(theGood.substr(0, theGood.find("as-large")));
  ThetaTally theRead;
  EXPECT_FALSE(ThetaTally::Read(theTruncated, theRead));
}

// The closing line as the theta file writes it: "< 1/N" when no replicate
// reached the observed theta, "N/A" when that is not a number.
TEST(ThetaPieceTest, PValueText) {
  // ThetaPValueText takes the number format from this stream. With showpoint and the default
  // precision of six digits, 3 / 8 becomes 0.375000 and 4 / 4 becomes 1.00000.
  std::ostringstream theFormat;
  theFormat << std::showpoint;
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  const struct {
    long mNum;
    double mObserved;
    unsigned long mAsLarge;
    const char* mText;
  } kCases[] = {{10, 0.2, 0, "< 0.100000"}, {8, 0.2, 3, "0.375000"}, {4, 0.2, 4, "1.00000"}, {10, kNaN, 0, "N/A"}};
  for (const auto& theCase : kCases) {
    // The fields are set by position, so this relies on their order in ThetaTally: replicates,
    // observed theta, number as large.
    const ThetaTally theTally{theCase.mNum, theCase.mObserved, theCase.mAsLarge};
    EXPECT_EQ(ThetaPValueText(theTally, theFormat), theCase.mText);
    std::ostringstream theFile;
    theFile << std::showpoint;
    WriteThetaPValue(theTally, theFile);
    // The line brings its own leading newline, which JoinedPieces counts on when it appends the
    // tail to the joined text.
    EXPECT_EQ(theFile.str(), std::string("\nP value:\t") + theCase.mText + "\n");
  }
}

}  // namespace
