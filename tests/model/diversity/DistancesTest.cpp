/*
 * Checks how TessarinModel counts allele differences, first between single alleles and allele
 * pairs, then summed over loci for pairs of isolates, and what it derives from those sums. A
 * missing allele matches anything in relaxed mode and nothing in strict mode, not even another
 * missing one. In the dataset tests LoadModel reads the text, DistArray turns the model into a
 * flat list of pair distances, and genotype frequencies, genotype count and diversity are taken
 * from that list. The order of pairs in the list is thus a rule shared by the step that fills it
 * and those that read it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "LdDatasets.h"
#include "ModelFixtures.h"
#include "data/TessarinModel.h"

namespace {

// The expected distances hold for both orders of the two alleles. The modes can differ only where
// an allele is missing.
struct HaploCase {
  const char* allele1;
  const char* allele2;
  int relaxed;
  int strict;
};

// Alleles are compared as text, not as numbers: "12" and "012" differ, as do "A" and "a", and "10"
// does not match its beginning "1".
const HaploCase kHaploCases[] = {
    {"A", "A", 0, 0}, {"A", "a", 1, 1},    {"?", "A", 0, 1}, {"-", "A", 0, 1}, {"?", "?", 0, 1},
    {"?", "-", 0, 1}, {"12", "012", 1, 1}, {"", "", 0, 0},   {"", "A", 1, 1},  {"10", "1", 1, 1},
};

TEST(DistancesTest, HaploidDistancesInBothModes) {
  for (const HaploCase& c : kHaploCases) {
    SCOPED_TRACE(std::string(c.allele1) + " vs " + c.allele2);
    EXPECT_EQ(TessarinModel::Distance(c.allele1, c.allele2), c.relaxed);
    EXPECT_EQ(TessarinModel::Distance(c.allele2, c.allele1), c.relaxed);
    EXPECT_EQ(TessarinModel::StrictDistance(c.allele1, c.allele2), c.strict);
    EXPECT_EQ(TessarinModel::StrictDistance(c.allele2, c.allele1), c.strict);
  }
}

// Only the alleles matter to these tests; the third member is 0 throughout.
tAllelePair Pair(const char* iAlleleA, const char* iAlleleB) { return tAllelePair{iAlleleA, iAlleleB, 0}; }

struct DiploCase {
  tAllelePair genotype1;
  tAllelePair genotype2;
  int relaxed;
  int strict;
};

// In ?/B against A/?, relaxed mode pairs ? with A and B with ?, giving 0; strict mode pairs
// nothing, giving 2. No allele may be used twice, so A/A against A/B is 1, not 0.
const DiploCase kDiploCases[] = {
    {Pair("A", "B"), Pair("B", "A"), 0, 0}, {Pair("A", "B"), Pair("A", "E"), 1, 1},
    {Pair("A", "B"), Pair("E", "F"), 2, 2}, {Pair("A", "?"), Pair("E", "F"), 1, 2},
    {Pair("A", "?"), Pair("A", "E"), 0, 1}, {Pair("?", "?"), Pair("E", "F"), 0, 2},
    {Pair("A", "A"), Pair("A", "A"), 0, 0}, {Pair("A", "A"), Pair("A", "B"), 1, 1},
    {Pair("A", "A"), Pair("B", "B"), 2, 2}, {Pair("A", "A"), Pair("A", "?"), 0, 1},
    {Pair("?", "B"), Pair("A", "?"), 0, 2}, {Pair("-", "?"), Pair("?", "-"), 0, 2},
    {Pair("A", "B"), Pair("?", "C"), 1, 2}, {Pair("A", "B"), Pair("B", "E"), 1, 1},
};

TEST(DistancesTest, DiploidDistancesInBothModesAnyAlleleOrder) {
  for (const DiploCase& c : kDiploCases) {
    const tAllelePair& g1 = c.genotype1;
    const tAllelePair& g2 = c.genotype2;
    SCOPED_TRACE(g1.alleleA + "/" + g1.alleleB + " vs " + g2.alleleA + "/" + g2.alleleB);
    // Each genotype is taken as written and with its alleles swapped, and each combination is
    // compared in both directions, so a case makes eight calls per mode.
    for (const tAllelePair& x : {g1, Pair(g1.alleleB.c_str(), g1.alleleA.c_str())}) {
      for (const tAllelePair& y : {g2, Pair(g2.alleleB.c_str(), g2.alleleA.c_str())}) {
        EXPECT_EQ(TessarinModel::Distance(x, y), c.relaxed);
        EXPECT_EQ(TessarinModel::Distance(y, x), c.relaxed);
        EXPECT_EQ(TessarinModel::StrictDistance(x, y), c.strict);
        EXPECT_EQ(TessarinModel::StrictDistance(y, x), c.strict);
      }
    }
  }
}

// Both diploid distances are 2 minus the most alleles that pair one to one;
// a missing allele pairs with anything (relaxed) or nothing (strict).
TEST(DistancesTest, DiploidDistancesAreTwoMinusBestAllelePairing) {
  // Five alleles in four places give 625 combinations, among them both missing signs against each
  // other.
  const char* const kAlleles[] = {"A", "B", "C", "?", "-"};
  auto theBestPairing = [](const tAllelePair& x, const tAllelePair& y, bool iMissingPairs) {
    auto pairs = [&](const std::string& a, const std::string& b) {
      const bool theMissing = TessarinModel::IsMissing(a) || TessarinModel::IsMissing(b);
      // Missing alleles are settled before the texts are compared; otherwise "?" against "?" would
      // count as a match in strict mode.
      return theMissing ? (iMissingPairs ? 1 : 0) : (a == b ? 1 : 0);
    };
    return std::max(pairs(x.alleleA, y.alleleA) + pairs(x.alleleB, y.alleleB),
                    pairs(x.alleleA, y.alleleB) + pairs(x.alleleB, y.alleleA));
  };
  for (const char* a1 : kAlleles) {
    for (const char* b1 : kAlleles) {
      for (const char* a2 : kAlleles) {
        for (const char* b2 : kAlleles) {
          const tAllelePair x = Pair(a1, b1);
          const tAllelePair y = Pair(a2, b2);
          SCOPED_TRACE(std::string(a1) + "/" + b1 + " vs " + a2 + "/" + b2);
          EXPECT_EQ(TessarinModel::Distance(x, y), 2 - theBestPairing(x, y, true));
          EXPECT_EQ(TessarinModel::StrictDistance(x, y), 2 - theBestPairing(x, y, false));
        }
      }
    }
  }
}

// For n isolates the result has n(n - 1) / 2 entries, none of them for an isolate with itself.
std::vector<int> DistArray(const TessarinModel& iModel, distance_t iMode) {
  std::vector<int> theArray = {99};  // stale content is replaced
  iModel.CalcIsoDistArray(theArray, iMode);
  return theArray;
}

// The result has one entry per isolate: the size of a genotype stands at its first isolate, and
// the isolates that joined it hold 0.
std::vector<int> Freqs(const TessarinModel& iModel, const std::vector<int>& iDistArray) {
  std::vector<int> theFreqs = {99};
  iModel.CountFreqsFromDist(iDistArray, theFreqs);
  return theFreqs;
}

// Four haploid isolates at the positions 0, 1, 3 and 7 of a ruler, written
// over 7 loci as that many leading 1s: every pair has its own distance.
TEST(DistancesTest, DistArrayHoldsPairsInOrderOfFirstThenSecondIsolate) {
  const auto theModel = LoadModel(
      "0\t0\t0\t0\t0\t0\t0\n"
      "1\t0\t0\t0\t0\t0\t0\n"
      "1\t1\t1\t0\t0\t0\t0\n"
      "1\t1\t1\t1\t1\t1\t1\n");
  // The pairs are 0-1, 0-2, 0-3, 1-2, 1-3, 2-3, and their distances on the ruler are 1, 3, 7, 2,
  // 6, 4. As no two are alike, a swapped pair cannot go unnoticed.
  const std::vector<int> kExpected = {1, 3, 7, 2, 6, 4};
  EXPECT_EQ(DistArray(*theModel, kDistance_Relaxed), kExpected);
  EXPECT_EQ(DistArray(*theModel, kDistance_Strict), kExpected);
}

TEST(DistancesTest, MissingAlleleMatchesOnlyInRelaxedMode) {
  // (1, ?), (1, 2), (1, 3)
  const auto theModel = LoadModel("1\t?\n1\t2\n1\t3\n");
  const std::vector<int> theRelaxed = DistArray(*theModel, kDistance_Relaxed);
  EXPECT_EQ(theRelaxed, (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(Freqs(*theModel, theRelaxed), (std::vector<int>{3, 0, 0}));
  EXPECT_EQ(theModel->CountGtypesFromDist(theRelaxed), 1u);
  // Diversity is the share of pairs at a distance above 0, here one of three, and does not depend
  // on the grouping: it is above 0 although all isolates fall into one genotype.
  EXPECT_DOUBLE_EQ(theModel->CalcDivFromDist(theRelaxed), 1.0 / 3.0);

  const std::vector<int> theStrict = DistArray(*theModel, kDistance_Strict);
  EXPECT_EQ(theStrict, (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(Freqs(*theModel, theStrict), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(theModel->CountGtypesFromDist(theStrict), 3u);
  EXPECT_DOUBLE_EQ(theModel->CalcDivFromDist(theStrict), 1.0);
}

// Distance 0 is not transitive with missing data: each isolate joins the
// first earlier representative at distance 0, so the order matters.
TEST(DistancesTest, GroupingIsGreedyInIsolateOrder) {
  // The missing allele comes first and becomes the representative, so 1 and 2 both join it
  // although they differ from each other.
  const auto theMissingFirst = LoadModel("?\n1\n2\n");
  const std::vector<int> theArray1 = DistArray(*theMissingFirst, kDistance_Relaxed);
  EXPECT_EQ(Freqs(*theMissingFirst, theArray1), (std::vector<int>{3, 0, 0}));
  EXPECT_EQ(theMissingFirst->CountGtypesFromDist(theArray1), 1u);

  const auto theMissingLast = LoadModel("1\n2\n?\n");
  const std::vector<int> theArray2 = DistArray(*theMissingLast, kDistance_Relaxed);
  // Here 1 and 2 are already representatives when the missing allele arrives; it matches both and
  // joins the first, giving sizes 2 and 1.
  EXPECT_EQ(Freqs(*theMissingLast, theArray2), (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(theMissingLast->CountGtypesFromDist(theArray2), 2u);
}

TEST(DistancesTest, CountingOverDatasets) {
  struct Case {
    const char* name;
    const char* data;
    std::vector<int> dists;
    std::vector<int> freqs;
    unsigned int numGtypes;
    double diversity;
  };
  // In the diploid case 1/? joins 1/2 at distance 0 but is 1 from 3/4, since its missing allele
  // pairs with one of them. Three of the six pairs are above 0, hence 3 / 6.
  const Case kCases[] = {
      {"identical", "1\t2\n1\t2\n1\t2\n", {0, 0, 0}, {3, 0, 0}, 1, 0.0},
      {"all different", "1\t2\n1\t3\n2\t2\n", {1, 1, 2}, {1, 1, 1}, 3, 1.0},
      {"two clones", kTwoClones, {0, 2, 2, 2, 2, 0}, {2, 0, 2, 0}, 2, 4.0 / 6.0},
      {"two isolates alike", "A\nA\n", {0}, {2, 0}, 1, 0.0},
      {"two isolates differ", "A\nB\n", {1}, {1, 1}, 2, 1.0},
      // 1/2 2/1 3/4 1/? at one locus
      {"diploid", "1/2\n2/1\n3/4\n1/?\n", {0, 2, 0, 2, 0, 1}, {3, 0, 1, 0}, 2, 3.0 / 6.0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto theModel = LoadModel(c.data);
    const std::vector<int> theArray = DistArray(*theModel, kDistance_Relaxed);
    EXPECT_EQ(theArray, c.dists);
    EXPECT_EQ(Freqs(*theModel, theArray), c.freqs);
    EXPECT_EQ(theModel->CountGtypesFromDist(theArray), c.numGtypes);
    EXPECT_DOUBLE_EQ(theModel->CalcDivFromDist(theArray), c.diversity);
  }
}

TEST(DistancesTest, DiploidStrictArrayCountsMissingAllelesAsDifferent) {
  const auto theModel = LoadModel("1/2\n2/1\n3/4\n1/?\n");
  // Only the pairs with the last isolate change from relaxed mode: 1/? is now 1 from 1/2 and 2
  // from 3/4, where it was 0 and 1.
  EXPECT_EQ(DistArray(*theModel, kDistance_Strict), (std::vector<int>{0, 2, 1, 2, 1, 2}));
}

TEST(DistancesTest, OneIsolateHasNoPairsAndNoDiversity) {
  const auto theModel = LoadModel("1\t2\n");
  const std::vector<int> theArray = DistArray(*theModel, kDistance_Relaxed);
  EXPECT_TRUE(theArray.empty());
  EXPECT_EQ(Freqs(*theModel, theArray), (std::vector<int>{1}));
  EXPECT_EQ(theModel->CountGtypesFromDist(theArray), 1u);
  // Without pairs there is nothing to take a share of, so diversity is NaN rather than 0, while
  // the isolate still counts as one genotype.
  EXPECT_TRUE(std::isnan(theModel->CalcDivFromDist(theArray)));
}

TEST(DistancesTest, LocusDistanceFollowsPloidyAndIsRelaxed) {
  const auto theHaploid = LoadModel("A\t1\n?\t2\n");
  // The arguments are the two isolates and then the locus. Here A meets a missing allele and the
  // result is 0, which shows the relaxed rule.
  EXPECT_EQ(theHaploid->LocusDistance(0, 1, 0), 0);
  EXPECT_EQ(theHaploid->LocusDistance(0, 1, 1), 1);
  EXPECT_EQ(theHaploid->LocusDistance(1, 0, 1), 1);

  const auto theDiploid = LoadModel("1/2\t1/1\t1/?\n3/4\t1/2\t2/3\n");
  EXPECT_EQ(theDiploid->LocusDistance(0, 1, 0), 2);
  EXPECT_EQ(theDiploid->LocusDistance(0, 1, 1), 1);
  // In 1/? against 2/3 the missing allele pairs with one allele and the 1 with none, so the
  // distance is 1; strict counting would give 2.
  EXPECT_EQ(theDiploid->LocusDistance(0, 1, 2), 1);
  EXPECT_EQ(theDiploid->LocusDistance(0, 0, 0), 0);
}

}  // namespace
