#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "LdDatasets.h"
#include "LdReference.h"
#include "ModelFixtures.h"
#include "data/TessarinModel.h"

namespace {

constexpr double kUndefined = std::numeric_limits<double>::quiet_NaN();

struct SevenStats {
  int numDiff = 0;
  int maxFreq = 0;
  double diversity = 0.0;
  double prCompat = 0.0;
  double indexAssoc = 0.0;
  double rBarD = 0.0;
  double rBarS = 0.0;
};

// The statistics of the run, in its calling order.
SevenStats CalcAll(TessarinModel& ioModel) {
  SevenStats theStats;
  ioModel.CalcVarDistances();
  ioModel.PrepRBarSCalc();
  ioModel.CalcNumDiff(theStats.diversity, theStats.numDiff, theStats.maxFreq);
  ioModel.CalcPorpCompat(theStats.prCompat);
  ioModel.CalcIndexAssocRBarD(theStats.indexAssoc, theStats.rBarD);
  ioModel.CalcRBarS(theStats.rBarS);
  return theStats;
}

// kUndefined expects a value that is not a finite number.
void ExpectStat(const char* iName, double iActual, double iExpected) {
  SCOPED_TRACE(iName);
  if (std::isnan(iExpected)) {
    EXPECT_FALSE(std::isfinite(iActual)) << iActual;
  } else {
    EXPECT_NEAR(iActual, iExpected, 1e-12);
  }
}

struct StatsCase {
  const char* name;
  const char* data;
  SevenStats expected;
};

const StatsCase kStatsCases[] = {
    {"two clones", kTwoClones, {2, 2, 2.0 / 3.0, 1.0, 1.0, 1.0, 1.0}},
    {"all combinations", kAllCombos, {4, 1, 1.0, 0.0, -0.5, -0.5, 0.0}},
    // V_k = 2/9, V_O = 2/9; scores: V = 2/9 per locus, 2/3 for the totals.
    {"path", kPath, {3, 1, 1.0, 1.0, -0.5, -0.5, 0.5}},
    // V_k = 2/9, V_O = 5/9; scores (missing = 0): 11/16 and 1/2, totals 19/16.
    {"missing data", kWithMissing, {2, 2, 0.5, 1.0, 0.25, 0.25, 0.0}},
    // V_k = 1/3, V_O = 2/3; scores: 1/2 per locus, 3/2 for the totals.
    {"diploid", kDiploid, {4, 1, 1.0, 0.0, 0.0, 0.0, 0.5}},
    // No pair of loci: PrCompat 0/0; rBarD and rBarS divide by 0.
    {"single locus", "1\n2\n1\n", {2, 2, 2.0 / 3.0, kUndefined, 0.0, kUndefined, kUndefined}},
    // V_E = 0 and V_O = 0.
    {"all loci monomorphic", "1\t2\n1\t2\n1\t2\n", {1, 3, 0.0, 1.0, kUndefined, kUndefined, kUndefined}},
    // No pair of isolates.
    {"one isolate", "1\t2\n", {1, 1, kUndefined, 1.0, kUndefined, kUndefined, kUndefined}},
};

TEST(StatsTest, SevenStatisticsOfSmallDatasets) {
  for (const StatsCase& c : kStatsCases) {
    SCOPED_TRACE(c.name);
    const auto theModel = LoadModel(c.data);
    const SevenStats theStats = CalcAll(*theModel);
    EXPECT_EQ(theStats.numDiff, c.expected.numDiff);
    EXPECT_EQ(theStats.maxFreq, c.expected.maxFreq);
    ExpectStat("Diver", theStats.diversity, c.expected.diversity);
    ExpectStat("PrCompat", theStats.prCompat, c.expected.prCompat);
    ExpectStat("IndAssoc", theStats.indexAssoc, c.expected.indexAssoc);
    ExpectStat("rBarD", theStats.rBarD, c.expected.rBarD);
    ExpectStat("rBarS", theStats.rBarS, c.expected.rBarS);
  }
}

TEST(StatsTest, VarDistancesOfTwoClones) {
  const auto theModel = LoadModel(kTwoClones);
  theModel->CalcVarDistances();
  ASSERT_EQ(theModel->GetVarDist().size(), 2u);
  EXPECT_DOUBLE_EQ(theModel->GetVarDist()[0], 2.0 / 9.0);
  EXPECT_DOUBLE_EQ(theModel->GetVarDist()[1], 2.0 / 9.0);
  EXPECT_DOUBLE_EQ(theModel->GetSumVarDist(), 4.0 / 9.0);
  EXPECT_DOUBLE_EQ(theModel->GetMaxSumCov1(), 2.0 / 9.0);
}

struct CompatCase {
  const char* name;
  const char* data;
  double prCompat;
};

const CompatCase kCompatCases[] = {
    {"six-cycle over three alleles", "1\t1\n1\t2\n2\t2\n2\t3\n3\t3\n3\t1\n", 0.0},
    {"path over three alleles", "1\t1\n1\t2\n2\t2\n2\t3\n3\t3\n", 1.0},
    {"separate edges", "1\t1\n2\t2\n3\t3\n", 1.0},
    {"star and one more edge", "1\t1\n1\t2\n1\t3\n2\t1\n", 1.0},
    {"star closing a square", "1\t1\n1\t2\n1\t3\n2\t1\n2\t2\n", 0.0},
    {"repeated genotypes are one edge", "1\t1\n1\t1\n1\t2\n2\t2\n1\t2\n", 1.0},
    {"square closed by the first genotype", "2\t2\n1\t1\n1\t2\n2\t1\n", 0.0},
    // Pairs (0,1) and (1,2) hold all four combinations; (0,2) two.
    {"one of three pairs compatible", "1\t1\t1\n1\t2\t1\n2\t1\t2\n2\t2\t2\n", 1.0 / 3.0},
    // An isolate missing at either locus adds no genotype.
    {"missing skipped", "1\t1\n1\t2\n2\t1\n?\t2\n2\t-\n", 1.0},
    // Both heterozygous: which alleles travel together is unknown.
    {"diploid double heterozygote adds nothing", "1/1\t1/1\n2/2\t2/2\n1/2\t1/2\n", 1.0},
    {"diploid homozygous first locus adds two", "1/1\t1/2\n2/2\t1/2\n", 0.0},
    {"diploid homozygous second locus adds two", "1/2\t1/1\n1/2\t2/2\n", 0.0},
    {"diploid cell with a missing allele skipped", "1/1\t1/2\n2/?\t2/2\n2/2\t1/1\n", 1.0},
};

TEST(StatsTest, ProportionOfCompatiblePairsOfLoci) {
  for (const CompatCase& c : kCompatCases) {
    SCOPED_TRACE(c.name);
    const auto theModel = LoadModel(c.data);
    double thePrCompat = -1.0;
    theModel->CalcPorpCompat(thePrCompat);
    EXPECT_DOUBLE_EQ(thePrCompat, c.prCompat);
  }
}

double RBarS(const std::string& iData) {
  const auto theModel = LoadModel(iData);
  theModel->PrepRBarSCalc();
  double theRBarS = kUndefined;
  theModel->CalcRBarS(theRBarS);
  return theRBarS;
}

// Leading zeros make different alleles for the distances, equal scores.
TEST(StatsTest, LeadingZerosChangeDistancesNotScores) {
  const char* kWithZero = "07\t1\n7\t2\n8\t2\n";
  const char* kWithout = "7\t1\n7\t2\n8\t2\n";
  EXPECT_DOUBLE_EQ(RBarS(kWithZero), RBarS(kWithout));
  const auto theWithZero = LoadModel(kWithZero);
  const auto theWithout = LoadModel(kWithout);
  theWithZero->CalcVarDistances();
  theWithout->CalcVarDistances();
  EXPECT_NE(theWithZero->GetVarDist()[0], theWithout->GetVarDist()[0]);
}

// kTwoClones with its alleles 1 and 2 written as K and 2K has the same
// rBarS, whether K fits an int or has far more digits than any integer type.
TEST(StatsTest, LargeAllelesScaleWithoutOverflow) {
  struct Case {
    const char* name;
    std::string single;
    std::string twice;
  };
  const Case kCases[] = {
      {"int range", "1073741823", "2147483646"},
      {"beyond 64 bits", "100000000000000000000000000000", "200000000000000000000000000000"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string& k = c.single;
    const std::string& k2 = c.twice;
    EXPECT_NEAR(RBarS(k + "\t" + k + "\n" + k + "\t" + k + "\n" + k2 + "\t" + k2 + "\n" + k2 + "\t" + k2 + "\n"), 1.0,
                1e-9);
    // Diploid: the cell scores 2K and 4K exceed an int in the first case.
    const std::string kk = k + "/" + k;
    const std::string kk2 = k2 + "/" + k2;
    EXPECT_NEAR(
        RBarS(kk + "\t" + kk + "\n" + kk2 + "\t" + kk2 + "\n" + kk + "\t" + kk2 + "\n" + kk2 + "\t" + kk + "\n"), 0.0,
        1e-9);
  }
}

// With scores near the top of the int range the sums exceed 2^53; the
// variances must be the double formula (Σs² − (Σs/n)·Σs)/n applied to the
// exact sums, as summing in double would round them differently.
TEST(StatsTest, ScoreVariancesUseExactSums) {
  __extension__ using Exact = unsigned __int128;
  const std::vector<std::uint64_t> kLocus0 = {577090037, 271041745, 1095513148};
  const std::vector<std::uint64_t> kLocus1 = {506456969, 2127877499, 1930549411};
  auto theVariance = [](const std::vector<std::uint64_t>& iScores) {
    Exact theSum = 0;
    Exact theSumSq = 0;
    for (const std::uint64_t s : iScores) {
      theSum += s;
      theSumSq += Exact{s} * s;
    }
    const double n = static_cast<double>(iScores.size());
    const double theSumD = static_cast<double>(theSum);
    return (static_cast<double>(theSumSq) - (theSumD / n) * theSumD) / n;
  };
  std::vector<std::uint64_t> theTotals;
  std::string theData;
  for (std::size_t i = 0; i < kLocus0.size(); ++i) {
    theTotals.push_back(kLocus0[i] + kLocus1[i]);
    theData += std::to_string(kLocus0[i]) + "\t" + std::to_string(kLocus1[i]) + "\n";
  }
  const double theVar0 = theVariance(kLocus0);
  const double theVar1 = theVariance(kLocus1);
  const double theExpected =
      (theVariance(theTotals) - (0.0 + theVar0 + theVar1)) / (2.0 * (0.0 + std::sqrt(theVar0 * theVar1)));
  EXPECT_EQ(RBarS(theData), theExpected);
}

// The model against the published definitions, computed another way, on
// random haploid and diploid tables with missing data and clones.
TEST(StatsTest, AgreesWithReferenceOnRandomDatasets) {
  std::mt19937 theRng(20240611);
  for (const bool isDiploid : {false, true}) {
    for (int theRound = 0; theRound < 4; ++theRound) {
      ld_reference::Table theTable;
      ld_reference::Statistics theExpected;
      do {
        theTable = ld_reference::Generate(theRng, isDiploid);
        theExpected = ld_reference::Compute(theTable);
      } while (!ld_reference::IsInformative(theExpected));
      const std::string theData = ld_reference::ToDataText(theTable);
      SCOPED_TRACE(theData);
      const auto theModel = LoadModel(theData);
      const SevenStats theStats = CalcAll(*theModel);
      ASSERT_EQ(theModel->GetVarDist().size(), theExpected.locusVariances.size());
      for (std::size_t j = 0; j < theExpected.locusVariances.size(); ++j) {
        EXPECT_NEAR(theModel->GetVarDist()[j], theExpected.locusVariances[j], 1e-9);
      }
      EXPECT_NEAR(theStats.indexAssoc, theExpected.indexAssoc, 1e-9);
      EXPECT_NEAR(theStats.rBarD, theExpected.rBarD, 1e-9);
      EXPECT_NEAR(theStats.rBarS, theExpected.rBarS, 1e-9);
    }
  }
}

}  // namespace
