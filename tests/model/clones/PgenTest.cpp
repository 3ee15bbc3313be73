#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ModelFixtures.h"
#include "clones/Lineages.h"
#include "clones/Pgen.h"
#include "snp/PackedGenotypes.h"
#include "snp/SnpTestData.h"

namespace {

struct PgenCase {
  const char* mName;
  const char* mData;
  std::vector<int> mPops;  // empty: one population
  PgenSettings mSettings;
  std::vector<double> mPgen;  // worked out by hand
  std::vector<double> mPsex;
};

double Binomial(int n, int j, double p) {
  double c = 1.0;
  for (int k = 1; k <= j; ++k) c = c * (n - j + k) / k;
  return c * std::pow(p, j) * std::pow(1.0 - p, n - j);
}

// Haploid: locus 1 holds 1 three times in four (3/4), 2 once (1/4); locus
// 2, typed three times, A twice (2/3), B once (1/3). The missing cell of
// row 4 leaves locus 2 out of its product.
const char* const kHaploid = "1\tA\n1\tA\n2\tB\n1\t?\n";
// Diploid: locus 1 holds allele 1 five times in eight (5/8) and 2 three
// times (3/8); locus 2, typed in rows 1 to 3, 3 four times in six (2/3), 4
// twice (1/3). Rows 1 and 3 are one genotype.
const char* const kDiploid = "1/1\t3/4\n1/2\t3/3\n1/1\t3/4\n2/2\t?/?\n";
constexpr double kDiploidRow1 = (5.0 / 8) * (5.0 / 8) * 2 * (2.0 / 3) * (1.0 / 3);  // 25/144

const PgenCase kCases[] = {
    {"haploid, single",
     kHaploid,
     {},
     {false, PsexForm::kSingle},
     {0.5, 0.5, 1.0 / 12, 0.75},
     {15.0 / 16, 15.0 / 16, 1 - std::pow(11.0 / 12, 4), 255.0 / 256}},
    // The second isolate of genotype 1: at least 2 of 4 with p = 1/2.
    {"haploid, multiple",
     kHaploid,
     {},
     {false, PsexForm::kMultiple},
     {0.5, 0.5, 1.0 / 12, 0.75},
     {15.0 / 16, 11.0 / 16, 1 - std::pow(11.0 / 12, 4), 255.0 / 256}},
    // Population 1 (rows 1, 2) is monomorphic: pgen 1. Population 2:
    // allele 2 and 1 at 1/2 each, B alone at locus 2; N = 2.
    {"haploid, by population",
     kHaploid,
     {2, 2},
     {true, PsexForm::kMultiple},
     {1.0, 1.0, 0.5, 0.5},
     {1.0, 1.0, 0.75, 0.75}},
    {"diploid, multiple",
     kDiploid,
     {},
     {false, PsexForm::kMultiple},
     {kDiploidRow1, 2 * (5.0 / 8) * (3.0 / 8) * (2.0 / 3) * (2.0 / 3), kDiploidRow1, (3.0 / 8) * (3.0 / 8)},
     {1 - std::pow(1 - kDiploidRow1, 4), 1 - std::pow(1 - 5.0 / 24, 4),
      1 - Binomial(4, 0, kDiploidRow1) - Binomial(4, 1, kDiploidRow1), 1 - std::pow(1 - 9.0 / 64, 4)}},
};

TEST(PgenTest, MatchesValuesWorkedOutByHand) {
  for (const PgenCase& c : kCases) {
    SCOPED_TRACE(c.mName);
    const auto theModel = LoadModel(c.mData);
    if (!c.mPops.empty()) theModel->mPops.SetParts(c.mPops);
    const PgenResult theResult = ComputePgen(*theModel, GroupGenotypes(*theModel).mOfRow, c.mSettings);
    for (std::size_t r = 0; r < c.mPgen.size(); ++r) {
      SCOPED_TRACE(r);
      EXPECT_NEAR(theResult.mLogPgen[r], std::log(c.mPgen[r]), 1e-12);
      EXPECT_NEAR(std::exp(theResult.mLogPsex[r]), c.mPsex[r], 1e-12);
    }
  }
}

// The packed store's allele copies against the text table's counts, on
// generated SNP data with multi-allelic loci, missing cells (diploid ones
// missing one allele too) and more than 64 isolates and loci: the same
// doubles to the last bit, the whole data or by population.
TEST(PgenTest, PackedStoreGivesTheTextTablesValues) {
  for (const int thePloidy : {1, 2}) {
    SnpTableShape theShape{70, 140, thePloidy, 0.08, 0.15, 3};
    auto theAlleles = MakeSnpAlleles(theShape);
    for (const std::size_t theCopy : {5, 30, 69}) theAlleles[theCopy] = theAlleles[2];
    const auto theModel = LoadModel(SnpTableText(theAlleles, thePloidy));
    theModel->mPops.SetParts({20, 1, 49});
    const PackedGenotypes theData = PackedGenotypes::FromModel(*theModel);
    const std::vector<unsigned int> theGenotypes = GroupGenotypes(*theModel).mOfRow;
    for (const bool isByPopulation : {false, true}) {
      for (const PsexForm theForm : {PsexForm::kSingle, PsexForm::kMultiple}) {
        const PgenSettings theSettings{isByPopulation, theForm};
        const PgenResult theText = ComputePgen(*theModel, theGenotypes, theSettings);
        const PgenResult thePacked = ComputePgen(theData, theModel->mPops, theGenotypes, theSettings);
        EXPECT_EQ(thePacked.mLogPgen, theText.mLogPgen) << thePloidy << " " << isByPopulation;
        EXPECT_EQ(thePacked.mLogPsex, theText.mLogPsex) << thePloidy << " " << isByPopulation;
      }
    }
  }
}

// A million loci of frequency 0.3 each: pgen near 10^-522,879, far below
// the smallest double; psex stays finite, ordered and formatted.
TEST(PgenTest, StaysFiniteAndOrderedAtAMillionLoci) {
  const double theLogPgen = 1e6 * std::log(0.3);
  const double theRarer = theLogPgen - 1.0;
  const unsigned long n = 2000;
  const double theSingle = LogPsexSingle(theLogPgen, n);
  ASSERT_TRUE(std::isfinite(theSingle));
  EXPECT_NEAR(theSingle, std::log(2000.0) + theLogPgen, 1e-9 * std::fabs(theLogPgen));
  EXPECT_LT(LogPsexSingle(theRarer, n), theSingle);
  double thePrevious = theSingle;
  for (unsigned long i = 2; i <= 4; ++i) {
    const double theTail = LogBinomialTail(theLogPgen, n, i);
    ASSERT_TRUE(std::isfinite(theTail));
    EXPECT_LT(theTail, thePrevious);
    thePrevious = theTail;
  }
  EXPECT_EQ(LogBinomialTail(theLogPgen, n, 1), theSingle);
  // log10 of the value: -522878.745... + log10(2000) = -522875.44...
  EXPECT_EQ(FormatLogProbability(theSingle).substr(FormatLogProbability(theSingle).find('e')), "e-522876");
}

TEST(PgenTest, TailsAndFormats) {
  // Moderate values against the sum of binomial terms.
  for (const double p : {0.001, 0.2, 0.5, 0.9}) {
    for (int i = 1; i <= 6; ++i) {
      double theTail = 0.0;
      for (int j = i; j <= 6; ++j) theTail += Binomial(6, j, p);
      EXPECT_NEAR(std::exp(LogBinomialTail(std::log(p), 6, static_cast<unsigned long>(i))), theTail, 1e-13);
    }
  }
  EXPECT_EQ(LogPsexSingle(0.0, 5), 0.0);
  EXPECT_EQ(FormatLogProbability(0.0), "1");
  EXPECT_EQ(FormatLogProbability(std::log(0.25)), "0.25");
  EXPECT_EQ(FormatLogProbability(-1000.0 * std::log(10.0)), "1e-1000");
}

}  // namespace
