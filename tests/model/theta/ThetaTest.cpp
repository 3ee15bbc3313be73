// Population differentiation: theta on worked examples and against the
// textbook estimator, the theta file, and the population shuffle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Error.h"
#include "ModelFixtures.h"
#include "RandomService.h"
#include "data/TessarinModel.h"

namespace {

// Checks theta and the population shuffle from the outside. Small text tables are loaded into a
// model, split into populations, and the results compared with values worked out by hand or with
// an independent estimator run on the same generated alleles. The theta file is read back as text,
// so its wording, number format and line order are part of what is tested. Tests that randomize
// seed the model's generator first, and the shuffle tests also compare its state afterwards to
// count the draws.
const char* const kNoUsableLocus = "Need to be able to sample at least 1 polymorphic locus";

// Population indices count from 0, while the theta file prints them from 1. The order given is
// kept, so a test can pass an unsorted selection on purpose.
Combination Pops(const std::vector<unsigned int>& iPops) {
  Combination theCombo;
  for (const unsigned int thePop : iPops) theCombo.Add(thePop);
  return theCombo;
}

// The sizes cut the rows of iText into consecutive populations: {3, 2} makes rows 0 to 2 the first
// and rows 3 and 4 the second. They should therefore add up to the number of rows. Pass a console
// stream only when the progress messages are to be checked.
std::unique_ptr<TessarinModel> LoadWithPops(const std::string& iText, const std::vector<int>& iPopSizes,
                                            std::ostream& ioConsole = DiscardStream()) {
  auto theModel = LoadModel(iText, ioConsole);
  theModel->mPops.SetParts(iPopSizes);
  return theModel;
}

// Works on a selection of its own because CalcThetaChoice takes it by reference and sorts it. An
// error thrown for data without a usable locus passes through to the caller.
double Theta(TessarinModel& iModel, const std::vector<unsigned int>& iPops) {
  Combination theSelection = Pops(iPops);
  double theTheta = 0.0;
  iModel.CalcThetaChoice(theTheta, theSelection);
  return theTheta;
}

// The alleles present at one locus, by population: [population][copy].
using LocusAlleles = std::vector<std::vector<std::string>>;

// Weir & Cockerham's (1984) estimator for haploid data in its analysis of
// variance form: per allele the mean squares between populations (MSP) and
// within them (MSG); theta is the sum over loci and alleles of MSP - MSG
// over the sum of MSP + (n_c - 1) MSG. Every population must have data.
double TextbookTheta(const std::vector<LocusAlleles>& iLoci) {
  // Both sums run over all loci and alleles before the one division at the end, so this is a ratio
  // of sums and not a mean of per-locus thetas.
  double theNumerator = 0.0;
  double theDenominator = 0.0;
  for (const LocusAlleles& thePops : iLoci) {
    std::set<std::string> theAlleles;
    double N = 0.0;
    double theSumSq = 0.0;
    for (const auto& thePop : thePops) {
      // An empty population would make the frequency below 0/0. This only records a failure and
      // does not stop the computation.
      EXPECT_FALSE(thePop.empty());
      theAlleles.insert(thePop.begin(), thePop.end());
      N += static_cast<double>(thePop.size());
      theSumSq += static_cast<double>(thePop.size() * thePop.size());
    }
    // With one allele all frequencies are 1 and both mean squares 0, so the locus would add
    // nothing. If every locus is skipped, the function returns 0/0, a NaN, which callers filter
    // with std::isfinite.
    if (theAlleles.size() < 2) continue;
    const double r = static_cast<double>(thePops.size());
    // n_c is the population size corrected for unequal sizes. Sizes 3 and 2 give N = 5 and a sum
    // of squares of 13, so n_c = (5 - 13/5) / 1 = 2.4; two populations of 2 give exactly 2. At
    // least two populations are needed, or r - 1 is 0.
    const double n_c = (N - theSumSq / N) / (r - 1.0);
    for (const std::string& theAllele : theAlleles) {
      std::vector<double> theFreqs;
      double theOverall = 0.0;
      for (const auto& thePop : thePops) {
        // Counts copies and not isolates, so each population's vector must hold one entry per
        // non-missing allele.
        const auto theCopies = static_cast<double>(std::count(thePop.begin(), thePop.end(), theAllele));
        theFreqs.push_back(theCopies / static_cast<double>(thePop.size()));
        theOverall += theCopies / N;
      }
      // For A B A | B B, allele A has frequencies 2/3 and 0 and 2/5 overall. MSP is 3 * (4/15)^2 +
      // 2 * (2/5)^2 = 8/15 and MSG is 3 * (2/9) / 3 = 2/9. The numerator gets 14/45 and the
      // denominator 8/15 + 1.4 * 2/9 = 38/45. Allele B adds the same again, so theta is 14/38 =
      // 7/19, the value used in WorkedExamples.
      double MSP = 0.0;
      double MSG = 0.0;
      for (std::size_t i = 0; i < thePops.size(); ++i) {
        const auto n_i = static_cast<double>(thePops[i].size());
        MSP += n_i * (theFreqs[i] - theOverall) * (theFreqs[i] - theOverall);
        MSG += n_i * theFreqs[i] * (1.0 - theFreqs[i]);
      }
      MSP /= r - 1.0;
      // N - r is 0 when each population has a single allele, so some population must hold two or
      // more.
      MSG /= N - r;
      theNumerator += MSP - MSG;
      theDenominator += MSP + (n_c - 1.0) * MSG;
    }
  }
  return theNumerator / theDenominator;
}

// A random haploid dataset: population sizes, the data file text and, per
// locus, the non-missing alleles of each population.
struct GeneratedData {
  // The three members describe the same data: the rows of mText follow the populations in order,
  // and mLoci[l][p] lists what population p shows at locus l with the missing cells dropped.
  std::vector<int> mPopSizes;
  std::string mText;
  std::vector<LocusAlleles> mLoci;
};

// Every population keeps at least one allele at every locus, and some
// population at least two, so that the textbook estimator is defined.
GeneratedData Generate(std::mt19937& ioGen, int iNumLoci, double iMissingRate) {
  // Two populations at least keep r - 1 above 0, and four possible alleles in small populations
  // make both shared alleles and monomorphic loci turn up.
  std::uniform_int_distribution<int> theNumPopsDraw(2, 5);
  std::uniform_int_distribution<int> theSizeDraw(1, 6);
  std::uniform_int_distribution<int> theAlleleDraw(0, 3);
  std::bernoulli_distribution isMissing(iMissingRate);
  GeneratedData theData;
  theData.mPopSizes.resize(static_cast<std::size_t>(theNumPopsDraw(ioGen)));
  for (int& theSize : theData.mPopSizes) theSize = theSizeDraw(ioGen);
  // Population 1 gets a second isolate so that N - r is at least 1 even if all the others have
  // one. It is also the population the test on chosen populations always includes, which keeps
  // that subset defined too.
  theData.mPopSizes[0] = std::max(theData.mPopSizes[0], 2);
  const int theNumIsolates = std::accumulate(theData.mPopSizes.begin(), theData.mPopSizes.end(), 0);

  std::vector<std::vector<std::string>> theTable(static_cast<std::size_t>(theNumIsolates));
  for (int l = 0; l < iNumLoci; ++l) {
    LocusAlleles theLocus;
    // Runs on across the populations, as the table has one row per isolate whatever its
    // population.
    int theRow = 0;
    for (std::size_t p = 0; p < theData.mPopSizes.size(); ++p) {
      theLocus.emplace_back();
      for (int i = 0; i < theData.mPopSizes[p]; ++i, ++theRow) {
        // The first isolate of a population, and both first isolates of population 1, always have data.
        const bool isKept = i == 0 || (p == 0 && i == 1) || !isMissing(ioGen);
        // The allele is drawn only for kept cells, and isMissing only for cells that may be
        // missing. Changing these conditions shifts all later draws and so changes the data a
        // fixed seed gives.
        const std::string theText = isKept ? std::string(1, static_cast<char>('A' + theAlleleDraw(ioGen))) : "?";
        if (isKept) theLocus.back().push_back(theText);
        theTable[static_cast<std::size_t>(theRow)].push_back(theText);
      }
    }
    theData.mLoci.push_back(theLocus);
  }
  // The table was filled locus by locus but the data file has one line per isolate, so the text
  // can be written only once all loci are drawn.
  for (const auto& theRow : theTable) {
    for (std::size_t l = 0; l < theRow.size(); ++l) theData.mText += (l == 0 ? "" : "\t") + theRow[l];
    theData.mText += "\n";
  }
  return theData;
}

// The theta file from "Populations selected for analysis:" on.
std::string ThetaBody(TessarinModel& ioModel, const std::vector<unsigned int>& iPops, unsigned int iNumRand,
                      double* oTheta = nullptr) {
  // The start of the file is checked, then cut off up to the list of populations, so the lines
  // between are not compared. If that list were absent, substr would throw and the test would fail
  // there.
  std::ostringstream theFile;
  Combination theSelection = Pops(iPops);
  const double theTheta = ioModel.CalcThetaChoiceLoop(theFile, theSelection, iNumRand);
  if (oTheta != nullptr) *oTheta = theTheta;
  const std::string theText = theFile.str();
  EXPECT_EQ(theText.rfind("Calculation Theta bar, Observed Data:\n", 0), 0u) << theText;
  return theText.substr(theText.find("Populations selected for analysis:"));
}

}  // namespace

TEST(ThetaTest, WorkedExamples) {
  struct Case {
    const char* mName;
    const char* mData;
    std::vector<int> mPopSizes;
    std::vector<unsigned int> mChosen;
    double mTheta;
  };
  // Theta is 1 when populations share no allele and each has just one, since MSG is then 0. It can
  // be negative: for A B | A B each allele has frequency 1/2 in both populations, so MSP is 0, MSG
  // is 1/2 and n_c is 2, giving -1/2 over 1/2 = -1. The three cases of 7/19 hold the same alleles,
  // A B A against B B, written as haploid, as diploid with half-missing cells, and with a third
  // population that has no data.
  const std::vector<Case> kCases = {
      {"separate alleles", "A\nA\nB\nB\n", {2, 2}, {0, 1}, 1.0},
      {"shared alleles", "A\nB\nA\nB\n", {2, 2}, {0, 1}, -1.0},
      {"unequal sizes", "A\nA\nA\nB\n", {3, 1}, {0, 1}, 1.0},
      {"monomorphic and empty loci skipped", "A\tC\t?\nA\tC\t?\nB\tC\t-\nB\tC\t?\n", {2, 2}, {0, 1}, 1.0},
      {"missing alleles count nowhere", "A\n?\nA\nB\n-\nB\n", {3, 3}, {0, 1}, 1.0},
      {"haploid A B A | B B", "A\nB\nA\nB\nB\n", {3, 2}, {0, 1}, 7.0 / 19.0},
      {"diploid half-missing cells", "A/B\nA/?\nB/B\n?/-\n", {2, 2}, {0, 1}, 7.0 / 19.0},
      {"population without data left out", "A\nB\nA\nB\nB\n?\n?\n", {3, 2, 2}, {0, 1, 2}, 7.0 / 19.0},
      {"first population without data", "?\nA\nA\nB\nB\n", {1, 1, 3}, {0, 1, 2}, 0.0},
      {"subset in any order", "A\nA\nC\nD\nB\nB\n", {2, 2, 2}, {2, 0}, 1.0},
      {"locus of single alleles skipped", "A\t?\nA\tC\nB\t?\nB\tD\n", {2, 2}, {0, 1}, 1.0},
  };
  for (const Case& theCase : kCases) {
    auto theModel = LoadWithPops(theCase.mData, theCase.mPopSizes);
    EXPECT_NEAR(Theta(*theModel, theCase.mChosen), theCase.mTheta, 1e-12) << theCase.mName;
  }
}

TEST(ThetaTest, NoUsableLocusThrows) {
  struct Case {
    const char* mName;
    const char* mData;
    std::vector<int> mPopSizes;
  };
  // In each case the estimator has nothing to work with: no variation, no alleles, no degrees of
  // freedom within populations (N - r = 2 - 2 = 0), or only one population left to compare.
  const std::vector<Case> kCases = {
      {"monomorphic", "A\nA\nA\nA\n", {2, 2}},
      {"only missing data", "?\n-\n?\n?\n", {2, 2}},
      {"one allele per population", "A\nB\n", {1, 1}},
      {"one population with data", "A\nB\n?\n-\n", {2, 2}},
  };
  for (const Case& theCase : kCases) {
    auto theModel = LoadWithPops(theCase.mData, theCase.mPopSizes);
    try {
      Theta(*theModel, {0, 1});
      // Reached only if no error was thrown. ADD_FAILURE lets the remaining cases run, and the
      // case name tells which one failed.
      ADD_FAILURE() << theCase.mName << ": no error";
    } catch (const yarl::Error& theError) {
      EXPECT_STREQ(theError.what(), kNoUsableLocus) << theCase.mName;
    }
  }
}

// The caller's own selection is reordered, which is why this test calls CalcThetaChoice directly
// and not through Theta, whose selection is lost on return.
TEST(ThetaTest, SortsTheSelection) {
  auto theModel = LoadWithPops("A\nA\nC\nD\nB\nB\n", {2, 2, 2});
  Combination theSelection = Pops({2, 0, 1});
  double theTheta = 0.0;
  theModel->CalcThetaChoice(theTheta, theSelection);
  EXPECT_EQ(theSelection[0], 0u);
  EXPECT_EQ(theSelection[1], 1u);
  EXPECT_EQ(theSelection[2], 2u);
}

TEST(ThetaTest, AgreesWithTheTextbookEstimatorOnCompleteData) {
  // Without missing data every locus has the same sample sizes, and the
  // average of the per-locus components equals the ratio of the summed
  // mean squares.
  std::mt19937 theGen(20240611);
  for (int theTrial = 0; theTrial < 200; ++theTrial) {
    // The number of loci cycles from 1 to 6, and a missing rate of 0 keeps all cells.
    const GeneratedData theData = Generate(theGen, 1 + theTrial % 6, 0.0);
    auto theModel = LoadWithPops(theData.mText, theData.mPopSizes);
    std::vector<unsigned int> theAll;
    for (unsigned int p = 0; p < theData.mPopSizes.size(); ++p) theAll.push_back(p);
    const double theExpected = TextbookTheta(theData.mLoci);
    if (!std::isfinite(theExpected)) continue;  // every locus monomorphic
    EXPECT_NEAR(Theta(*theModel, theAll), theExpected, 1e-12) << theData.mText;
  }
}

TEST(ThetaTest, AgreesWithTheTextbookEstimatorAtOneLocusWithMissingData) {
  std::mt19937 theGen(77);
  for (int theTrial = 0; theTrial < 300; ++theTrial) {
    // One locus is used because with missing data the sample sizes differ between loci, and
    // averaging components per locus then need not equal the ratio of summed mean squares. At a
    // single locus a common factor cancels, so the two must still agree.
    const GeneratedData theData = Generate(theGen, 1, 0.3);
    auto theModel = LoadWithPops(theData.mText, theData.mPopSizes);
    std::vector<unsigned int> theAll;
    for (unsigned int p = 0; p < theData.mPopSizes.size(); ++p) theAll.push_back(p);
    const double theExpected = TextbookTheta(theData.mLoci);
    if (!std::isfinite(theExpected)) continue;
    EXPECT_NEAR(Theta(*theModel, theAll), theExpected, 1e-12) << theData.mText;
  }
}

TEST(ThetaTest, AgreesWithTheTextbookEstimatorOnChosenPopulations) {
  // Populations left out of the selection do not count, whatever they hold.
  std::mt19937 theGen(5);
  for (int theTrial = 0; theTrial < 100; ++theTrial) {
    GeneratedData theData = Generate(theGen, 3, 0.0);
    // With two populations the first and last are all there are, and nothing would be left out.
    if (theData.mPopSizes.size() < 3) continue;
    auto theModel = LoadWithPops(theData.mText, theData.mPopSizes);
    std::vector<LocusAlleles> theChosenLoci;
    // Keeps the first and last populations of each locus, so the expected value never sees the
    // ones between.
    for (const LocusAlleles& theLocus : theData.mLoci) theChosenLoci.push_back({theLocus[0], theLocus.back()});
    const double theExpected = TextbookTheta(theChosenLoci);
    if (!std::isfinite(theExpected)) continue;
    const auto theLast = static_cast<unsigned int>(theData.mPopSizes.size() - 1);
    // The selection is given in descending order, so this also covers sorting on random data.
    EXPECT_NEAR(Theta(*theModel, {theLast, 0}), theExpected, 1e-12) << theData.mText;
  }
}

TEST(ThetaFileTest, BodyWithoutRandomizations) {
  auto theModel = LoadWithPops("A\nA\nB\nB\n", {2, 2});
  double theTheta = 0.0;
  // The selection {1, 0} is printed as "1 2": sorted and counted from 1. With 0 randomizations the
  // file ends after theta, without a replicate list or P value.
  EXPECT_EQ(ThetaBody(*theModel, {1, 0}, 0, &theTheta),
            "Populations selected for analysis: 1 2\n"
            "\n"
            "---\n"
            "\n"
            "Theta:\t1.00000\n");
  EXPECT_EQ(theTheta, 1.0);
}

TEST(ThetaFileTest, UnusableLociAreNamedOnce) {
  // Locus 2: each population has a single allele; locus 3: only population 2 has data.
  auto theModel = LoadWithPops("A\t?\t?\nA\tC\t-\nB\t?\tE\nB\tD\tF\n", {2, 2});
  const std::string kSkipped =
      "Loci skipped because fewer than 2 populations have data or each has only 1 allele: 2 3\n";
  EXPECT_EQ(ThetaBody(*theModel, {0, 1}, 0), "Populations selected for analysis: 1 2\n" + kSkipped +
                                                 "\n"
                                                 "---\n"
                                                 "\n"
                                                 "Theta:\t1.00000\n");
  // The replicates recompute theta over the same loci, and searching again from just past the
  // first match shows that they do not write the list of skipped loci once more.
  const std::string theRandomized = ThetaBody(*theModel, {0, 1}, 30);
  const std::size_t theFirst = theRandomized.find(kSkipped);
  EXPECT_NE(theFirst, std::string::npos);
  EXPECT_EQ(theRandomized.find(kSkipped, theFirst + 1), std::string::npos);
}

TEST(ThetaFileTest, NoUsableLocusKeepsTheHeadOfTheFile) {
  auto theModel = LoadWithPops("A\nA\nA\nA\n", {2, 2});
  std::ostringstream theFile;
  Combination theSelection = Pops({0, 1});
  try {
    // The head is written to the stream before theta is computed, so it is still there when the
    // error is thrown. The final comparison shows that no "Theta:" line follows it.
    theModel->CalcThetaChoiceLoop(theFile, theSelection, 5);
    ADD_FAILURE() << "no error";
  } catch (const yarl::Error& theError) {
    EXPECT_STREQ(theError.what(), kNoUsableLocus);
  }
  const std::string theText = theFile.str();
  EXPECT_EQ(theText.substr(theText.find("Populations selected")), "Populations selected for analysis: 1 2\n\n---\n\n");
}

TEST(ThetaFileTest, RandomizationsAndPValue) {
  // The observed theta, -1, is the least possible: every replicate counts.
  std::ostringstream theConsole;
  auto theModel = LoadWithPops("A\nB\nA\nB\n", {2, 2}, theConsole);
  // The seed makes the run repeatable, but the checks below hold for any seed.
  theModel->Rng().SetSeed(4711);
  const std::string theBody = ThetaBody(*theModel, {0, 1}, 20);
  std::istringstream theLines(theBody.substr(theBody.find("Theta:")));
  std::string theLine;
  std::getline(theLines, theLine);
  EXPECT_EQ(theLine, "Theta:\t-1.00000");
  // The empty strings stand for the blank lines around the heading.
  for (const char* theExpected : {"", "Randomizations", "--------------", ""}) {
    std::getline(theLines, theLine);
    EXPECT_EQ(theLine, theExpected);
  }
  for (int i = 1; i <= 20; ++i) {
    std::getline(theLines, theLine);
    const std::string thePrefix = "Randomization #" + std::to_string(i) + ":\t";
    // Fatal, unlike the other checks, because the value is cut out after this prefix and would be
    // meaningless without it.
    ASSERT_EQ(theLine.rfind(thePrefix, 0), 0u) << theLine;
    const std::string theValue = theLine.substr(thePrefix.size());
    // Two A and two B in two populations of 2 can fall in just two ways: A B in both, which gives
    // -1, or A A against B B, which gives 1.
    EXPECT_TRUE(theValue == "1.00000" || theValue == "-1.00000") << theLine;
  }
  std::getline(theLines, theLine);
  EXPECT_EQ(theLine, "");
  std::getline(theLines, theLine);
  // All 20 replicates are at least -1, so the P value is 20/20.
  EXPECT_EQ(theLine, "P value:\t1.00000");
  // Nothing may follow the P value.
  EXPECT_FALSE(std::getline(theLines, theLine));
  EXPECT_EQ(theConsole.str(), "Doing randomization 10 of 20 ...\nDoing randomization 20 of 20 ...\n");
}

TEST(ThetaFileTest, PValueIsTheShareOfReplicatesAtLeastAsLarge) {
  // Populations 1 and 3 are compared; population 2 stays out of the shuffle.
  const char* const kData = "A\tx\nA\tx\nB\ty\nC\tz\nC\tz\nB\tx\nB\ty\nA\tz\n";
  // Two counts test that the share is taken of the number requested: the smallest step is 1/10 in
  // one run and 1/40 in the other.
  for (const unsigned int theNumRand : {10u, 40u}) {
    auto theModel = LoadWithPops(kData, {3, 2, 3});
    theModel->Rng().SetSeed(theNumRand);
    // A copy, not a reference, since the randomizations change the working table in place.
    const HaploTable theBefore = *theModel->HaploData();
    const std::string theBody = ThetaBody(*theModel, {0, 2}, theNumRand);
    EXPECT_EQ(*theModel->HaploData(), theBefore) << "the working data are restored";
    // The two loci start as two linkage groups, so a merge left over from the randomizations would
    // show here as 1.
    EXPECT_EQ(theModel->mLinkages.GetNumParts(), 2) << "the linkage groups are restored";

    // Compares the values as written: a tie is written alike.
    std::istringstream theLines(theBody);
    std::string theLine;
    unsigned int theNumAsLarge = 0;
    std::string thePLine;
    double theObservedWritten = 0.0;
    while (std::getline(theLines, theLine)) {
      // 7 is the length of "Theta:\t". This line comes before the replicates in the file, so the
      // observed value is known when they are compared.
      if (theLine.rfind("Theta:\t", 0) == 0) theObservedWritten = std::stod(theLine.substr(7));
      if (theLine.rfind("Randomization #", 0) == 0) {
        // No cell of kData is missing and both loci vary among the chosen rows, so each replicate
        // has a theta; the "N/A" of a replicate without one would make std::stod throw.
        const double theValue = std::stod(theLine.substr(theLine.find('\t') + 1));
        if (theValue >= theObservedWritten) ++theNumAsLarge;
      }
      if (theLine.rfind("P value:\t", 0) == 0) thePLine = theLine;
    }
    std::ostringstream theExpected;
    theExpected << std::showpoint << "P value:\t";
    // With no replicate as large, the file gives a bound and not 0: "< 0.100000" for 10
    // randomizations, "< 0.0250000" for 40. Otherwise 3 of 10 reads 0.300000. std::showpoint keeps
    // the trailing zeros at the default six significant digits.
    if (theNumAsLarge == 0) {
      theExpected << "< " << 1.0 / theNumRand;
    } else {
      theExpected << static_cast<double>(theNumAsLarge) / theNumRand;
    }
    EXPECT_EQ(thePLine, theExpected.str());
  }
}

TEST(ThetaFileTest, ReplicateWithoutUsableLocusIsNotANumber) {
  // One locus: when the shuffle gathers the three missing alleles in one
  // population, only the other has data and theta cannot be computed.
  auto theModel = LoadWithPops("A\nB\n?\nC\n?\n?\n", {3, 3});
  theModel->Rng().SetSeed(1);
  // Of the 20 ways to choose three of six isolates for population 1, 2 put all missing alleles
  // together. If all are equally likely, a replicate fails one time in 10, and 200 without a
  // failure would be very rare.
  const std::string theBody = ThetaBody(*theModel, {0, 1}, 200);
  EXPECT_NE(theBody.find(":\tN/A\n"), std::string::npos) << theBody;
  // A replicate without theta does not end the run: the P value is still written.
  EXPECT_NE(theBody.find("\nP value:\t"), std::string::npos);
}

// Gives each test a freshly loaded and seeded model with a copy of its table. Rows 0 and 1 are
// population 1, rows 2 to 4 population 2, and rows 5 and 6 population 3. Each locus starts as a
// linkage group of its own, so tests that want whole isolates to move merge the groups first.
class ShufflePopsTest : public ::testing::Test {
 protected:
  // Populations of 2, 3 and 2 isolates; every cell tells its isolate and locus.
  void SetUp() override {
    mModel = LoadWithPops("a1\ta2\tq\nb1\tb2\tq\nc1\tc2\tq\nd1\td2\tq\ne1\te2\tq\nf1\t?\tq\ng1\tg2\tq\n", {2, 3, 2});
    mModel->Rng().SetSeed(2024);
    mBefore = *mModel->HaploData();
  }

  const HaploTable& Data() const { return *mModel->HaploData(); }

  // The rows of the chosen populations 1 and 3, in a set.
  std::multiset<HaploRow> PoolRows() const { return {Data()[0], Data()[1], Data()[5], Data()[6]}; }

  // Advances a generator seeded like the model's by iNumDraws draws.
  static long StateAfter(long iSeed, int iNumDraws) {
    // Draws cannot be counted inside the model, so its generator state is compared with that of a
    // second generator that made a known number of draws from the same seed.
    yarl::RandomService theRng;
    theRng.SetSeed(iSeed);
    for (int i = 0; i < iNumDraws; ++i) theRng.UniformWhole(4);
    return theRng.GetState();
  }

  std::unique_ptr<TessarinModel> mModel;
  HaploTable mBefore;
};

TEST_F(ShufflePopsTest, WholeIsolatesMoveAmongTheChosenPopulations) {
  const std::multiset<HaploRow> theOriginal = PoolRows();
  Combination theSelection = Pops({0, 2});
  // With all loci in one linkage group an isolate's row moves as a unit, so the pool must hold the
  // same complete rows after each shuffle.
  mModel->mLinkages.MergeAll();
  bool hasMoved = false;
  // The table is not reset between rounds, so each shuffle starts from the result of the one
  // before.
  for (int i = 0; i < 20; ++i) {
    mModel->ShufflePops(theSelection);
    EXPECT_EQ(PoolRows(), theOriginal);
    for (int theRow = 2; theRow <= 4; ++theRow) EXPECT_EQ(Data()[theRow], mBefore[theRow]);
    // Row 0 belongs to population 1 and rows 5 and 6 came from population 3, so a match means an
    // isolate crossed over. A swap within population 1 does not count.
    hasMoved = hasMoved || Data()[0] == mBefore[5] || Data()[0] == mBefore[6];
  }
  EXPECT_TRUE(hasMoved) << "isolates change population";
  EXPECT_EQ(mModel->Rng().GetState(), StateAfter(2024, 20 * 4)) << "one draw per pooled isolate";
}

TEST_F(ShufflePopsTest, EachLinkageGroupIsShuffledOnItsOwn) {
  // Three linkage groups (one per locus): three draws per pooled isolate,
  // and each locus keeps its own alleles in the pool.
  Combination theSelection = Pops({2, 0});
  mModel->ShufflePops(theSelection);
  // Three groups times four pooled isolates make 12 draws. The third locus counts as well,
  // although all its alleles are alike.
  EXPECT_EQ(mModel->Rng().GetState(), StateAfter(2024, 3 * 4));
  for (std::size_t l = 0; l < 3; ++l) {
    std::multiset<std::string> theNow;
    std::multiset<std::string> theThen;
    // The pooled rows of populations 1 and 3. Comparing sets per locus and not whole rows is
    // needed here, as alleles of one isolate may now end up in different rows.
    for (const std::size_t theRow : {0u, 1u, 5u, 6u}) {
      theNow.insert(Data()[theRow][l]);
      theThen.insert(mBefore[theRow][l]);
    }
    EXPECT_EQ(theNow, theThen) << "locus " << l + 1;
  }
}

TEST_F(ShufflePopsTest, FixedMissingDataStayInPlace) {
  mModel->mDoMissingShuffle = kMissing_Fixed;
  mModel->mLinkages.MergeAll();
  Combination theSelection = Pops({0, 2});
  for (int i = 0; i < 20; ++i) {
    mModel->ShufflePops(theSelection);
    // Row 5 is isolate f, whose second locus is missing. Were the gap carried along with the
    // isolate, it would leave this row as soon as f moved.
    EXPECT_EQ(Data()[5][1], "?");
  }
}
