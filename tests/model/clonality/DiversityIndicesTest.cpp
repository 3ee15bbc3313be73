#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "clonality/DiversityIndices.h"
#include "DiversityReference.h"

namespace {

namespace ref = diversity_reference;

// Five isolates of three genotypes, counts {2, 1, 2}: p = 0.4, 0.2, 0.4.
//   sum p^2 = 0.16 + 0.04 + 0.16 = 0.36
//   G = 1 / 0.36 = 2.777...;  lambda = 1 - 0.36 = 0.64
//   H = -(2 * 0.4 ln 0.4 + 0.2 ln 0.2) = 0.733033 + 0.321888 = 1.054920
//   e^H = 1 / (0.4^0.8 * 0.2^0.2) = 2.871746;  E.5 = 1.777778 / 1.871746 = 0.949797
// Rarefied to g = 3, C(5, 3) = 10:
//   a genotype of 2 is missed by C(3, 3) = 1 sample in 10, one of 1 by C(4, 3) = 4:
//   E = 0.9 + 0.6 + 0.9 = 2.4
//   the two genotypes of 2 together leave 1 isolate, 2 and 1 leave 2: no
//   sample of 3 misses both, so
//   Var = (0.09 + 0.24 + 0.09) + 2 [(0 - 0.01) + 2 (0 - 0.04)] = 0.42 - 0.18 = 0.24
// Checked by listing: 4 of the 10 samples hold all three genotypes (one of
// each pair times the single), the other 6 hold two: E = 2.4,
// E[X^2] = (4 * 9 + 6 * 4) / 10 = 6, Var = 6 - 2.4^2 = 0.24.
const std::vector<int> kWorkedCounts = {2, 1, 2};

TEST(DiversityIndicesTest, WorkedExample) {
  EXPECT_NEAR(ShannonIndex(kWorkedCounts), 1.054920, 1e-6);
  EXPECT_NEAR(StoddartTaylorIndex(kWorkedCounts), 1 / 0.36, 1e-12);
  EXPECT_NEAR(SimpsonIndex(kWorkedCounts), 0.64, 1e-12);
  EXPECT_NEAR(EvennessE5(kWorkedCounts), 0.949797, 1e-6);
  const Rarefaction theRarefied = Rarefy(kWorkedCounts, 3);
  EXPECT_NEAR(theRarefied.mExpected, 2.4, 1e-12);
  EXPECT_NEAR(theRarefied.mStdError, std::sqrt(0.24), 1e-12);
}

// Allele counts of a locus typed in five haploid isolates as A A A B B:
// 5/4 (1 - 0.36 - 0.16) = 0.6. A diploid locus 1/2 1/2 has n = 4 copies,
// p = 0.5 each: 4/3 * 0.5 = 2/3. One copy leaves n - 1 = 0: undefined.
TEST(DiversityIndicesTest, NeiGeneDiversity) {
  EXPECT_NEAR(NeiGeneDiversity({3, 2}), 0.6, 1e-12);
  EXPECT_NEAR(NeiGeneDiversity({2, 2}), 2.0 / 3.0, 1e-12);
  EXPECT_EQ(NeiGeneDiversity({5}), 0.0);
  EXPECT_TRUE(std::isnan(NeiGeneDiversity({1})));
  EXPECT_TRUE(std::isnan(NeiGeneDiversity({})));
}

struct EdgeCase {
  const char* name;
  std::vector<int> counts;
  int g;
  double h, bigG, lambda, e5, expected, se;  // NaN: undefined
};

const double kNaN = std::nan("");

const EdgeCase kEdgeCases[] = {
    // One isolate: a single genotype, nothing to compare for evenness.
    {"one isolate", {1}, 1, 0.0, 1.0, 0.0, kNaN, 1.0, 0.0},
    // All identical: every sample holds the one genotype.
    {"all identical", {7}, 5, 0.0, 1.0, 0.0, kNaN, 1.0, 0.0},
    // All distinct: a sample of g holds g genotypes, always; perfectly even.
    {"all distinct", {1, 1, 1, 1}, 3, std::log(4.0), 4.0, 0.75, 1.0, 3.0, 0.0},
    // g = N: the whole population, without variation.
    {"g equals N", {3, 1, 2}, 6, kNaN, kNaN, kNaN, kNaN, 3.0, 0.0},
    // g = 1: one isolate, one genotype.
    {"g of one", {3, 1, 2}, 1, kNaN, kNaN, kNaN, kNaN, 1.0, 0.0},
};

void ExpectValue(const char* iName, double iActual, double iExpected) {
  SCOPED_TRACE(iName);
  if (std::isnan(iExpected)) {
    EXPECT_TRUE(std::isnan(iActual)) << iActual;
  } else {
    EXPECT_NEAR(iActual, iExpected, 1e-12);
  }
}

TEST(DiversityIndicesTest, EdgeCases) {
  for (const EdgeCase& c : kEdgeCases) {
    SCOPED_TRACE(c.name);
    if (!std::isnan(c.h)) {
      ExpectValue("H", ShannonIndex(c.counts), c.h);
      ExpectValue("G", StoddartTaylorIndex(c.counts), c.bigG);
      ExpectValue("lambda", SimpsonIndex(c.counts), c.lambda);
      ExpectValue("E.5", EvennessE5(c.counts), c.e5);
    }
    const Rarefaction theRarefied = Rarefy(c.counts, c.g);
    ExpectValue("eMLG", theRarefied.mExpected, c.expected);
    ExpectValue("SE", theRarefied.mStdError, c.se);
  }
}

// Random genotype counts against the reference: the indices from their
// formulas, rarefaction by the binomial sums and by listing every sample.
TEST(DiversityIndicesTest, AgreesWithReferenceOnRandomCounts) {
  std::mt19937 theRng(20261215);
  std::uniform_int_distribution<int> theNumGenotypes(1, 7);
  std::uniform_int_distribution<int> theCount(1, 4);
  for (int t = 0; t < 200; ++t) {
    std::vector<int> theCounts(static_cast<std::size_t>(theNumGenotypes(theRng)));
    int n = 0;
    for (int& c : theCounts) n += c = theCount(theRng);
    const int g = std::uniform_int_distribution<int>(1, n)(theRng);
    SCOPED_TRACE(testing::Message() << "case " << t << ", N = " << n << ", g = " << g);
    EXPECT_NEAR(ShannonIndex(theCounts), ref::Shannon(theCounts), 1e-12);
    EXPECT_NEAR(StoddartTaylorIndex(theCounts), ref::StoddartTaylor(theCounts), 1e-12);
    EXPECT_NEAR(SimpsonIndex(theCounts), ref::Simpson(theCounts), 1e-12);
    if (theCounts.size() > 1) {
      EXPECT_NEAR(EvennessE5(theCounts), ref::EvennessE5(theCounts), 1e-12);
    }
    const Rarefaction theRarefied = Rarefy(theCounts, g);
    const ref::Rarefied theFormula = ref::RarefyByFormula(theCounts, g);
    EXPECT_NEAR(theRarefied.mExpected, theFormula.mean, 1e-9);
    EXPECT_NEAR(theRarefied.mStdError, theFormula.se, 1e-6);
    if (n <= 16) {
      const ref::Rarefied theListed = ref::RarefyByEnumeration(theCounts, g);
      EXPECT_NEAR(theRarefied.mExpected, theListed.mean, 1e-9);
      EXPECT_NEAR(theRarefied.mStdError, theListed.se, 1e-6);
    }
  }
}

// Large populations: the expectation stays within its bounds and close to
// the reference where cancellation in the binomial sums would show.
TEST(DiversityIndicesTest, LargePopulation) {
  std::vector<int> theCounts(300, 1);
  theCounts.push_back(4000);
  theCounts.push_back(700);
  const Rarefaction theRarefied = Rarefy(theCounts, 50);
  const ref::Rarefied theFormula = ref::RarefyByFormula(theCounts, 50);
  EXPECT_NEAR(theRarefied.mExpected, theFormula.mean, 1e-9);
  EXPECT_NEAR(theRarefied.mStdError, theFormula.se, 1e-6);
  EXPECT_GT(theRarefied.mExpected, 1.0);
  EXPECT_LT(theRarefied.mExpected, 50.0);
}

// The standard error where the terms of the variance nearly cancel. Where
// every sample holds the same number of genotypes (all genotypes distinct,
// g = 1, or g so large that no sample misses a genotype) it is exactly 0;
// elsewhere it keeps its digits against the distribution of the number of
// genotypes in a sample, up to N = 500.
TEST(DiversityIndicesTest, StandardErrorWithoutRoundingNoise) {
  const auto Counts = [](std::vector<int> iLarge, int iSingles) {
    iLarge.insert(iLarge.end(), static_cast<std::size_t>(iSingles), 1);
    return iLarge;
  };
  struct Case {
    std::vector<int> counts;
    std::vector<int> sizes;
  };
  const Case kExactlyZero[] = {
      {Counts({}, 17), {2, 5, 10, 16}},      {Counts({}, 120), {10, 37, 60, 119}}, {Counts({}, 500), {10, 250, 499}},
      {Counts({300, 150, 49}, 1), {1, 500}}, {Counts({250, 250}, 0), {251, 400}},
  };
  for (const Case& c : kExactlyZero) {
    for (const int g : c.sizes) {
      SCOPED_TRACE(testing::Message() << c.counts.size() << " genotypes, g = " << g);
      EXPECT_EQ(Rarefy(c.counts, g).mStdError, 0.0);
    }
  }
  const Case kSmallOrSkewed[] = {
      {Counts({491}, 9), {10, 100, 250}},   // one genotype dominates, N = 500
      {Counts({2}, 498), {10, 120, 480}},   // all distinct but one pair, N = 500
      {Counts({2, 2, 3}, 493), {10, 120}},  // a few small clones among singles
      {Counts({250, 250}, 0), {10, 245}},   // two halves, g near N / 2
      {Counts({100, 40, 7, 3}, 50), {20}},  // a mixture
  };
  for (const Case& c : kSmallOrSkewed) {
    for (const int g : c.sizes) {
      SCOPED_TRACE(testing::Message() << c.counts.size() << " genotypes, g = " << g);
      const Rarefaction theRarefied = Rarefy(c.counts, g);
      const ref::Rarefied theExact = ref::RarefyByDistribution(c.counts, g);
      EXPECT_NEAR(theRarefied.mExpected, theExact.mean, 1e-9 * theExact.mean);
      EXPECT_GT(theRarefied.mStdError, 0.0);
      EXPECT_NEAR(theRarefied.mStdError, theExact.se, 1e-9 * theExact.se);
    }
  }
}

}  // namespace
