// The plot on the packed store: the word sampler against the plain per-cell
// reference on sizes that cross word boundaries, with repeated isolates and
// copies differing only where one misses data; the default numbers of loci.
#include <gtest/gtest.h>

#include <vector>

#include "plot/PlotSampling.h"
#include "snp/PackedPlotSampler.h"
#include "snp/SnpTestData.h"

namespace {

// A table whose rows 1 .. 5 copy row 0, some with cells missing.
PackedGenotypes DataWithCopies(int iRows, int iCols, int iPloidy, double iMulti) {
  SnpTableShape theShape;
  theShape.mNumRows = iRows;
  theShape.mNumCols = iCols;
  theShape.mPloidy = iPloidy;
  theShape.mMultiRate = iMulti;
  theShape.mMissingRate = 0.05;
  auto theRows = MakeSnpAlleles(theShape);
  // The step of 7 spreads the copies: they land in rows 7, 14, 21, 28 and 35 of the larger tables,
  // and in rows 7, 14, 1, 8 and 15 of the 20-row one.
  for (std::size_t r = 1; r <= 5; ++r) theRows[r * 7 % theRows.size()] = theRows[0];
  // Row 14 is a copy in every table size used here, and the table needs at least 15 rows. Dropping
  // every third allele leaves it equal to row 0 except where it misses data; in diploid data this
  // hits one allele of cells 0, 1, 3, 4 and so on.
  for (std::size_t a = 0; a < theRows[14].size(); a += 3) theRows[14][a] = -1;
  return PackRows(theRows, iPloidy);
}

TEST(PackedPlotTest, SamplerEqualsThePlainSample) {
  struct Case {
    int mRows, mCols, mPloidy;
    double mMulti;
  };
  // The locus counts lie around multiples of 64: 63 just below, 65 and 130 just above, 200 well
  // into a fourth block.
  for (const Case& theCase : {Case{40, 63, 1, 0.0}, Case{67, 130, 2, 0.1}, Case{65, 200, 1, 0.1}, Case{20, 65, 2, 0.0}}) {
    SCOPED_TRACE(testing::Message() << theCase.mRows << " x " << theCase.mCols << " ploidy " << theCase.mPloidy);
    const PackedGenotypes theData = DataWithCopies(theCase.mRows, theCase.mCols, theCase.mPloidy, theCase.mMulti);
    PackedPlotSampler theSampler(theData);
    CombinationMill theMill(theCase.mCols);
    theMill.Rng().SetSeed(3);
    bool hasCopies = false;
    // No k may exceed the number of loci, so 63 is the smallest table width allowed.
    for (const unsigned int k : {1u, 2u, 5u, 20u, 63u, static_cast<unsigned int>(theCase.mCols)}) {
      for (int s = 0; s < 5; ++s) {
        Combination theLoci;
        theMill.GetRandomCombination(theLoci, k);
        theLoci.Sort();
        const PlotSample theFast = theSampler.Sample(theLoci);
        const PlotSample thePlain = PlainPackedPlotSample(theData, theLoci);
        EXPECT_EQ(theFast.mNumGtypes, thePlain.mNumGtypes) << k;
        EXPECT_EQ(theFast.mDiversity, thePlain.mDiversity) << k;
        // At 63 loci a genotype count below the number of rows shows that the copies were met as
        // repeats.
        hasCopies = hasCopies || (k == 63 && thePlain.mNumGtypes < static_cast<unsigned int>(theCase.mRows));
      }
    }
    EXPECT_TRUE(hasCopies);
  }
}

TEST(PackedPlotTest, DefaultNumbersOfLoci) {
  using Counts = std::vector<unsigned int>;
  // The series is 1, 2, 5 times powers of ten up to the number of loci, closed by that number
  // unless it is already the last entry: 6 adds a 6 after 5, while 5 is not written twice.
  EXPECT_EQ(SeriesLociCounts(2), (Counts{1, 2}));
  EXPECT_EQ(SeriesLociCounts(5), (Counts{1, 2, 5}));
  EXPECT_EQ(SeriesLociCounts(6), (Counts{1, 2, 5, 6}));
  EXPECT_EQ(SeriesLociCounts(10), (Counts{1, 2, 5, 10}));
  EXPECT_EQ(SeriesLociCounts(130), (Counts{1, 2, 5, 10, 20, 50, 100, 130}));
  EXPECT_EQ(SeriesLociCounts(100000),
            (Counts{1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 50000, 100000}));
}

}  // namespace
