// AMOVA against a reference written here from Excoffier, Smouse and Quattro
// (1992): on haploid data of two alleles per locus the diss distance is the
// squared Euclidean distance between 0/1 vectors, so the sums of squares are
// those of an analysis of variance of the vectors around their means.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Error.h"
#include "ModelFixtures.h"
#include "RandomService.h"
#include "distance/Amova.h"
#include "distance/AmovaStrata.h"

namespace {

using Points = std::vector<std::vector<double>>;

// Sum over the members of |x - their mean|^2.
double Scatter(const Points& iPoints, const std::vector<int>& iMembers) {
  // A group without members has no mean to measure from and adds nothing to a sum of squares.
  if (iMembers.empty()) return 0.0;
  const std::size_t L = iPoints[0].size();
  double theSum = 0;
  // Each locus is handled by itself and the squares are added up. Values 0, 0 and 1 have mean 1/3
  // and give 1/9 + 1/9 + 4/9 = 2/3.
  for (std::size_t k = 0; k < L; ++k) {
    double theMean = 0;
    for (const int i : iMembers) theMean += iPoints[static_cast<std::size_t>(i)][k];
    theMean /= static_cast<double>(iMembers.size());
    for (const int i : iMembers) theSum += (iPoints[static_cast<std::size_t>(i)][k] - theMean) * (iPoints[static_cast<std::size_t>(i)][k] - theMean);
  }
  return theSum;
}

// The entries stand in the order of the rows and Phi values of the calculated result, because the
// test compares them index by index. mSigma2 has one entry fewer than mSsd, as the total is no
// component of its own.
struct Reference {
  std::vector<double> mSsd;     // among regions (two levels), among populations, within, total
  std::vector<double> mSigma2;  // the components, highest first
  std::vector<double> mPhi;     // Phi_ST (, Phi_SC, Phi_CT)
};

// Splits the total scatter by level, then solves for the variance components. An empty
// iRegionOfPop selects the design without regions. The divisors require more than one population
// and more isolates than populations; with regions, also more than one region and more populations
// than regions.
Reference ReferenceAmova(const Points& iPoints, const std::vector<int>& iPop, const std::vector<int>& iRegionOfPop) {
  // Labels count from zero without gaps, so the largest plus one is the number of populations. The
  // regions are counted the same way below.
  const int P = *std::max_element(iPop.begin(), iPop.end()) + 1;
  const double N = static_cast<double>(iPoints.size());
  std::vector<int> theAll;
  std::vector<std::vector<int>> thePops(static_cast<std::size_t>(P));
  for (std::size_t i = 0; i < iPop.size(); ++i) {
    theAll.push_back(static_cast<int>(i));
    thePops[static_cast<std::size_t>(iPop[i])].push_back(static_cast<int>(i));
  }
  double theWithin = 0;
  double theSumNp2 = 0;
  for (const auto& p : thePops) {
    theWithin += Scatter(iPoints, p);
    theSumNp2 += static_cast<double>(p.size() * p.size());
  }
  const double theTotal = Scatter(iPoints, theAll);
  Reference r;
  const double MSw = theWithin / (N - P);
  if (iRegionOfPop.empty()) {
    // The effective population size, corrected for unequal sizes. Three populations of 6 give (18
    // - 108/18) / 2 = 6, the plain size; sizes 3, 8, 5 and 4 give (20 - 114/20) / 3, about 4.77, a
    // little below their mean of 5.
    const double n = (N - theSumNp2 / N) / (P - 1);
    // The mean square among populations is expected to be MSw + n * sa, so sa is what remains
    // after removing MSw and dividing by n. It can come out negative when populations differ less
    // than chance would have them.
    const double sa = ((theTotal - theWithin) / (P - 1) - MSw) / n;
    r.mSsd = {theTotal - theWithin, theWithin, theTotal};
    r.mSigma2 = {sa, MSw};
    r.mPhi = {sa / (sa + MSw)};
    return r;
  }
  const int G = *std::max_element(iRegionOfPop.begin(), iRegionOfPop.end()) + 1;
  std::vector<std::vector<int>> theRegions(static_cast<std::size_t>(G));
  for (std::size_t i = 0; i < iPop.size(); ++i) {
    // Goes from the isolate to its population and from there to the region, so an isolate cannot
    // end up in a region other than its population's.
    theRegions[static_cast<std::size_t>(iRegionOfPop[static_cast<std::size_t>(iPop[i])])].push_back(static_cast<int>(i));
  }
  double theWithinRegions = 0, theSumNg2 = 0, theNested = 0;
  for (std::size_t g = 0; g < theRegions.size(); ++g) {
    theWithinRegions += Scatter(iPoints, theRegions[g]);
    const double Ng = static_cast<double>(theRegions[g].size());
    theSumNg2 += Ng * Ng;
    double theSumInG = 0;
    for (int p = 0; p < P; ++p) {
      if (iRegionOfPop[static_cast<std::size_t>(p)] == static_cast<int>(g)) theSumInG += static_cast<double>(thePops[static_cast<std::size_t>(p)].size() * thePops[static_cast<std::size_t>(p)].size());
    }
    // Adds up, over the regions, the squared population sizes divided by the region's size. For
    // four populations of 5 in two regions that is 50/10 + 50/10 = 10.
    theNested += theSumInG / Ng;
  }
  // Scatter inside regions contains the scatter inside populations, so the differences between
  // neighbouring levels are the shares of regions and of populations within regions; with
  // theWithin they add up to the total.
  const double SSa = theTotal - theWithinRegions, SSb = theWithinRegions - theWithin;
  // With four populations of 5 in two regions, n = (20 - 10) / 2 = 5, n1 = (10 - 100/20) / 1 = 5
  // and n2 = (20 - 200/20) / 1 = 10: the sizes of a population and of a region. Unbalanced designs
  // make n and n1 differ, so they must not be swapped.
  const double n = (N - theNested) / (P - G);
  const double n1 = (theNested - theSumNp2 / N) / (G - 1);
  const double n2 = (N - theSumNg2 / N) / (G - 1);
  const double sc = MSw;
  // The components are solved from the lowest level up, because each mean square also contains
  // those below it: sb needs sc, and sa needs both.
  const double sb = (SSb / (P - G) - sc) / n;
  const double sa = (SSa / (G - 1) - sc - n1 * sb) / n2;
  r.mSsd = {SSa, SSb, theWithin, theTotal};
  r.mSigma2 = {sa, sb, sc};
  const double s = sa + sb + sc;
  // The three values are tied together by 1 - Phi_ST = (1 - Phi_SC)(1 - Phi_CT), which helps when
  // checking a change to these formulas.
  r.mPhi = {(sa + sb) / s, sb / (sb + sc), sa / s};
  return r;
}

// Haploid data of alleles 1 and 2: the text and the 0/1 vectors.
std::string MakeData(int iRows, int iCols, unsigned int iSeed, Points& oPoints) {
  // The standard fixes the output of mt19937 for a given seed, and reducing it with % avoids the
  // library's distributions, whose results may differ between implementations. The same seed
  // therefore gives the same table everywhere.
  std::mt19937 theRandom(iSeed);
  std::ostringstream theText;
  oPoints.assign(static_cast<std::size_t>(iRows), std::vector<double>(static_cast<std::size_t>(iCols)));
  for (int r = 0; r < iRows; ++r) {
    for (int k = 0; k < iCols; ++k) {
      // Rows later in the table more often carry allele 2, so populations differ.
      const bool isTwo = static_cast<int>(theRandom() % static_cast<unsigned>(iRows)) < r / 2 + 3;
      // With 24 rows the draw lies in 0 to 23. Row 0 gets allele 2 for draws below 3, row 23 for
      // draws below 23/2 + 3 = 14.
      oPoints[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)] = isTwo ? 1.0 : 0.0;
      theText << (k > 0 ? "\t" : "") << (isTwo ? "2" : "1");
    }
    theText << '\n';
  }
  return theText.str();
}

std::vector<int> Labels(const std::vector<int>& iSizes) {
  std::vector<int> theLabels;
  // Sizes {4, 6} give four zeros followed by six ones, so populations take consecutive rows of the
  // table.
  for (std::size_t p = 0; p < iSizes.size(); ++p) theLabels.insert(theLabels.end(), static_cast<std::size_t>(iSizes[p]), static_cast<int>(p));
  return theLabels;
}

}  // namespace

TEST(AmovaTest, MatchesTheReferenceOnBalancedAndUnbalancedDesigns) {
  const struct {
    std::vector<int> mSizes;
    std::vector<int> mRegionOfPop;
  } kCases[] = {
      {{6, 6, 6}, {}},
      {{3, 8, 5, 4}, {}},
      {{5, 5, 5, 5}, {0, 0, 1, 1}},
      {{3, 7, 2, 6, 4}, {0, 1, 0, 1, 1}},
  };
  for (const auto& c : kCases) {
    Points thePoints;
    int N = 0;
    for (const int s : c.mSizes) N += s;
    // The seed depends on N, so the second and third designs, both with 20 isolates, analyse the
    // same table: once as four unequal populations, once as two regions of two equal ones.
    const auto theModel = LoadModel(MakeData(N, 7, 5u + static_cast<unsigned>(N), thePoints));
    const AmovaDesign theDesign{Labels(c.mSizes), c.mRegionOfPop};
    yarl::RandomService theRng;
    const AmovaResult theResult =
        CalcAmova(IsolateDistances(*theModel, {DistanceMethod::kDiss, {}}), theDesign, 0, theRng, 1, nullptr);
    const Reference r = ReferenceAmova(thePoints, theDesign.mPopOfIsolate, c.mRegionOfPop);
    // The row counts must agree before rows are read by index; otherwise the loop could run past
    // the end of mRows.
    ASSERT_EQ(theResult.mRows.size(), r.mSsd.size());
    double theSum = 0;
    for (std::size_t i = 0; i < r.mSsd.size(); ++i) EXPECT_NEAR(theResult.mRows[i].mSsd, r.mSsd[i], 1e-9) << i;
    for (std::size_t i = 0; i < r.mSigma2.size(); ++i) {
      EXPECT_NEAR(theResult.mRows[i].mSigma2, r.mSigma2[i], 1e-9) << i;
      theSum += r.mSigma2[i];
    }
    // The last row is the total, whose variance is the sum of all components and whose degrees of
    // freedom are N - 1.
    EXPECT_NEAR(theResult.mRows.back().mSigma2, theSum, 1e-9);
    EXPECT_EQ(theResult.mRows.back().mDf, N - 1);
    ASSERT_EQ(theResult.mPhis.size(), r.mPhi.size());
    for (std::size_t i = 0; i < r.mPhi.size(); ++i) EXPECT_NEAR(theResult.mPhis[i].mValue, r.mPhi[i], 1e-9) << i;
  }
}

TEST(AmovaTest, PermutationsGiveTheSameCountsForAnyJobs) {
  Points thePoints;
  const auto theModel = LoadModel(MakeData(24, 6, 3u, thePoints));
  const AmovaDesign theDesign{Labels({4, 6, 5, 4, 5}), {0, 0, 1, 1, 1}};
  const DistanceMatrix theDistances = IsolateDistances(*theModel, {DistanceMethod::kDiss, {}});
  std::vector<long> theFirst;
  for (const unsigned int theJobs : {1u, 2u, 3u, 8u}) {
    yarl::RandomService theRng;
    // Each number of jobs starts from the same generator state, so only the division of the work
    // differs between the rounds.
    theRng.SetSeed(17);
    const AmovaResult theResult = CalcAmova(theDistances, theDesign, 60, theRng, theJobs, nullptr);
    std::vector<long> theCounts;
    for (const AmovaPhi& thePhi : theResult.mPhis) {
      EXPECT_LE(thePhi.mNumAsLarge, 60);
      theCounts.push_back(thePhi.mNumAsLarge);
    }
    // The run with one job comes first and sets the counts that the runs with 2, 3 and 8 jobs must
    // repeat.
    if (theFirst.empty()) theFirst = theCounts;
    EXPECT_EQ(theCounts, theFirst) << theJobs << " jobs";
  }
}

// A run cut into pieces of permutations: each piece draws its permutations
// as the whole run does, and the pieces' tallies, read back from their text
// and added up as the merge adds them, hold the whole run's counts.
TEST(AmovaTest, PiecesAddUpToTheWholeRun) {
  Points thePoints;
  const auto theModel = LoadModel(MakeData(24, 6, 3u, thePoints));
  const DistanceMatrix theDistances = IsolateDistances(*theModel, {DistanceMethod::kDiss, {}});
  // The pieces are one-based and inclusive at both ends. Each cut covers permutations 1 to 60
  // without gap or overlap, which the sum relies on; the last one has pieces of a single
  // permutation at either end.
  const std::vector<std::vector<std::pair<long, long>>> theCuts = {
      {{1, 60}}, {{1, 20}, {21, 40}, {41, 60}}, {{1, 1}, {2, 59}, {60, 60}}};
  for (const AmovaDesign& theDesign :
       {AmovaDesign{Labels({4, 6, 5, 4, 5}), {}}, AmovaDesign{Labels({4, 6, 5, 4, 5}), {0, 0, 1, 1, 1}}}) {
    yarl::RandomService theRng;
    theRng.SetSeed(17);
    const AmovaResult theWhole = CalcAmova(theDistances, theDesign, 60, theRng, 1, nullptr);
    std::ostringstream theWholeText;
    WriteAmovaTally(theWholeText, theWhole);
    // Counts of 0 or 60 throughout would add up correctly even if pieces drew the wrong
    // permutations, so at least one Phi value must lie in between.
    const bool isTested = std::any_of(theWhole.mPhis.begin(), theWhole.mPhis.end(), [](const AmovaPhi& iPhi) {
      return iPhi.mNumAsLarge > 0 && iPhi.mNumAsLarge < 60;
    });
    ASSERT_TRUE(isTested) << "some count between none and all, so that a wrong cut shows";
    for (const auto& theCut : theCuts) {
      for (const unsigned int theJobs : {1u, 3u}) {
        AmovaResult theSum;
        for (std::size_t p = 0; p < theCut.size(); ++p) {
          // Each piece starts from the state the whole run started from, not from where the
          // previous piece stopped; the piece's own bounds tell which permutations are its share.
          theRng.SetSeed(17);
          const AmovaPiece thePiece{theCut[p].first, theCut[p].second};
          std::stringstream theText;
          WriteAmovaTally(theText, CalcAmova(theDistances, theDesign, 60, theRng, theJobs, nullptr, &thePiece));
          AmovaResult theTally;
          ASSERT_TRUE(ReadAmovaTally(theText, theTally)) << theText.str();
          // The first tally is taken over as it is, because adding to an empty one would be adding
          // to a tally with other Phi values and another number of randomizations.
          if (p == 0) {
            theSum = theTally;
          } else {
            EXPECT_TRUE(AddAmovaTally(theSum, theTally));
          }
        }
        std::ostringstream theSumText;
        WriteAmovaTally(theSumText, theSum);
        // Comparing the written text checks everything a tally stores at once, not just the
        // counts.
        EXPECT_EQ(theSumText.str(), theWholeText.str()) << theCut.size() << " pieces, " << theJobs << " jobs";
      }
    }
  }
}

TEST(AmovaTest, TallyRefusesOtherRunsAndBadText) {
  AmovaResult theTally;
  theTally.mNumRandomizations = 99;
  // 0.1 + 0.2 and -1/3 have no short exact decimal form.
  theTally.mPhis = {{"Phi_ST", 0.1 + 0.2, 7}, {"Phi_SC", -1.0 / 3.0, 0}, {"Phi_CT", 0.5, 99}};
  AmovaResult theOther = theTally;
  // Moves the value to the neighbouring double. Even this smallest possible difference marks
  // another run, so Phi values are compared exactly and not within a tolerance.
  theOther.mPhis[1].mValue = std::nextafter(theOther.mPhis[1].mValue, 0.0);
  EXPECT_FALSE(AddAmovaTally(theTally, theOther));
  theOther = theTally;
  theOther.mNumRandomizations = 100;
  EXPECT_FALSE(AddAmovaTally(theTally, theOther));
  theOther = theTally;
  theOther.mPhis.pop_back();
  EXPECT_FALSE(AddAmovaTally(theTally, theOther));
  EXPECT_EQ(theTally.mPhis[0].mNumAsLarge, 7) << "a refused tally changes nothing";

  std::ostringstream theGood;
  WriteAmovaTally(theGood, theTally);
  // In turn: a count above the 99 randomizations, a negative count, a header announcing one Phi
  // line more and one fewer than follow, and a value that is no number. Values are written in
  // hexadecimal, hence the "0x".
  const std::vector<std::pair<std::string, std::string>> theEdits = {
      {" 7\n", " 100\n"}, {" 7\n", " -1\n"}, {"phis 3", "phis 4"}, {"phis 3", "phis 2"}, {"Phi_ST 0x", "Phi_ST x"}};
  for (const auto& [theFrom, theTo] : theEdits) {
    std::string theText = theGood.str();
    // Makes sure that the edit applies; if the layout of the text changed, replace would be called
    // with npos and throw.
    ASSERT_NE(theText.find(theFrom), std::string::npos) << theFrom;
    theText.replace(theText.find(theFrom), theFrom.size(), theTo);
    std::istringstream theIn(theText);
    AmovaResult theRead;
    EXPECT_FALSE(ReadAmovaTally(theIn, theRead)) << theTo;
  }
}

TEST(AmovaTest, StrataNestTheIsolatesOrSayWhatIsWrong) {
  const std::vector<std::string> theIsolates = {"a", "b", "c", "d"};
  // Lines may come in any order, and "extra", which is not among the isolates, is passed over.
  std::istringstream theGood("isolate region population\nd R2 P3\na R1 P1\nb R1 P2\nc R2 P3\nextra R1 P1\n");
  std::string theNote;
  const AmovaDesign theDesign = DesignFromStrata(theGood, theIsolates, &theNote);
  // Populations and regions are numbered by first appearance in the order of the isolates, not of
  // the lines. So P1 is 0, P2 is 1 and P3 is 2, although P3 comes first in the text.
  EXPECT_EQ(theDesign.mPopOfIsolate, (std::vector<int>{0, 1, 2, 2}));
  EXPECT_EQ(theDesign.mRegionOfPop, (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(theNote, "region > population");

  const struct {
    const char* mText;
    const char* mMessage;
  } kBad[] = {
      {"isolate region population\na R1 P1\nb R1 P2\nc R2 P3\n", "the isolate 'd' is not listed"},
      {"isolate region population\na R1 P1\nb R2 P1\nc R2 P3\nd R2 P3\n", "lies in two regions"},
      {"isolate\na\n", "header line"},
      {"isolate population\na P1\nb\n", "line 3 has 1 values"},
      {"isolate population\na P1\na P2\n", "a second time"},
  };
  for (const auto& c : kBad) {
    std::istringstream theText(c.mText);
    try {
      DesignFromStrata(theText, theIsolates, nullptr);
      // Reached only if nothing was thrown, so a text that is accepted fails the test.
      ADD_FAILURE() << c.mText;
    } catch (const yarl::Error& theError) {
      EXPECT_NE(std::string(theError.what()).find(c.mMessage), std::string::npos) << theError.what();
    }
  }
  // Each of these designs would make a divisor zero: a single population gives P - 1 = 0, two
  // populations of one isolate give N - P = 0, and two regions of one population each give P - G =
  // 0.
  EXPECT_THROW(CheckAmovaDesign({{0, 0, 0}, {}}), yarl::Error);
  EXPECT_THROW(CheckAmovaDesign({{0, 1}, {}}), yarl::Error);
  EXPECT_THROW(CheckAmovaDesign({{0, 0, 1, 1}, {0, 1}}), yarl::Error);
}
