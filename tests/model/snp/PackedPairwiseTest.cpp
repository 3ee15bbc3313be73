// The pairwise file's sums on the packed store: the class-row kernel against
// the plain sum over pairs of isolates, cell by cell, on numbers of
// isolates on both sides of a 64-isolate word, with missing cells and
// multi-allelic sites; and the limit of the file.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <vector>

#include "diversity/PairwiseCell.h"
#include "snp/PackedPairwise.h"
#include "snp/PackedStats.h"
#include "snp/PairDistanceKernels.h"
#include "snp/SnpTestData.h"

namespace {

// Σ over pairs of isolates of d_k, and of d_k², cell by cell.
std::pair<std::uint64_t, std::uint64_t> LocusSumsPlainly(const PackedGenotypes& iData, std::size_t k) {
  std::uint64_t theSum = 0;
  std::uint64_t theSumSq = 0;
  for (std::size_t a = 0; a < iData.NumSamples(); ++a) {
    for (std::size_t b = a + 1; b < iData.NumSamples(); ++b) {
      const auto [a1, a2] = iData.Cell(a, k);
      const auto [b1, b2] = iData.Cell(b, k);
      const auto d = static_cast<std::uint64_t>(PlainCellDistance(iData.Ploidy(), a1, a2, b1, b2));
      theSum += d;
      theSumSq += d * d;
    }
  }
  return {theSum, theSumSq};
}

TEST(PackedPairwiseTest, KernelAgreesWithThePlainSums) {
  const SnpTableShape theShapes[] = {
      Shape(63, 12, 2, 0.1, 0.2, 1),  Shape(64, 12, 1, 0.1, 0.2, 2), Shape(65, 12, 2, 0.3, 0.2, 3),
      Shape(130, 10, 2, 0.05, 0.3, 4), Shape(130, 10, 1, 0.0, 0.0, 5), Shape(2, 6, 2, 0.5, 0.5, 6),
  };
  for (const SnpTableShape& theShape : theShapes) {
    auto theRows = MakeSnpAlleles(theShape);
    // A site missing in every isolate and a site of one genotype: nothing apart.
    for (auto& theRow : theRows) {
      for (int a = 0; a < theShape.mPloidy; ++a) {
        theRow[static_cast<std::size_t>(a)] = -1;
        theRow[static_cast<std::size_t>(theShape.mPloidy + a)] = 1;
      }
    }
    const PackedGenotypes theData = PackRows(theRows, theShape.mPloidy);
    const PackedSiteRows theSites(theData);
    const std::string theName = std::to_string(theShape.mNumRows) + " isolates, ploidy " +
                                std::to_string(theShape.mPloidy);
    for (std::size_t i = 0; i < theData.NumSites(); ++i) {
      const auto [theSum, theSumSq] = LocusSumsPlainly(theData, i);
      EXPECT_EQ(theSites.LocusSum(i), theSum) << theName << " site " << i;
      EXPECT_EQ(theSites.LocusSumSq(i), theSumSq) << theName << " site " << i;
      for (std::size_t j = i + 1; j < theData.NumSites(); ++j) {
        ASSERT_EQ(theSites.CrossSum(i, j), CrossSumPlainly(theData, i, j)) << theName << " sites " << i << ", " << j;
      }
    }
  }
}

// The row does not depend on the number of jobs, and a replicate that is
// the observed data reaches every value that has a P value.
TEST(PackedPairwiseTest, RowIsTheSameForAnyNumberOfJobs) {
  const PackedGenotypes theData = PackAlleles(Shape(70, 40, 2, 0.1, 0.1, 9));
  const std::vector<double> theVarDist = ComputeLocusTerms(theData).mVarDist;
  const std::size_t thePairs = 40 * 39 / 2;
  std::string theRow;
  std::vector<double> theObserved;
  for (const unsigned int theJobs : {1u, 2u, 3u}) {
    std::ostringstream theText;
    std::vector<double> theRVals(thePairs, 0.0);
    std::vector<char> theHits;
    WritePackedPairsRow(theData, theVarDist, theJobs, theText, theRVals, theHits, true);
    if (theRow.empty()) {
      theRow = theText.str();
      theObserved = theRVals;
    }
    EXPECT_EQ(theText.str(), theRow) << theJobs << " jobs";
    EXPECT_EQ(theRVals, theObserved) << theJobs << " jobs";
  }
  std::ostringstream theText;
  std::vector<char> theHits;
  WritePackedPairsRow(theData, theVarDist, 2, theText, theObserved, theHits, false);
  EXPECT_EQ(theText.str(), theRow);
  const std::vector<char> theDefined = PairsWithPValues(theVarDist, theObserved);
  for (std::size_t p = 0; p < thePairs; ++p) EXPECT_EQ(theHits[p], theDefined[p]) << p;
}

// The most sites the file takes is the last number its limit allows, and
// the limit is PrCompat's where that is the smaller.
TEST(PackedPairwiseTest, LimitFollowsPrCompatsAndTheFilesSize) {
  for (const auto& [theSamples, theDatasets] :
       {std::pair<std::size_t, std::size_t>{1000, 1}, {64, 1}, {200, 1000}, {10000, 1}, {5, 100000}}) {
    const std::size_t theMax = MaxPairwiseSites(theSamples, theDatasets);
    EXPECT_TRUE(IsPairwiseAffordable(theSamples, theMax, theDatasets));
    EXPECT_FALSE(IsPairwiseAffordable(theSamples, theMax + 1, theDatasets));
    if (!IsPrCompatAffordable(theSamples, theMax + 1, theDatasets)) {
      EXPECT_TRUE(IsPrCompatAffordable(theSamples, theMax, theDatasets));
    }
  }
  EXPECT_EQ(MaxPairwiseSites(10000, 1), 1596u);  // PrCompat's limit: 157 words of isolates
  EXPECT_EQ(MaxPairwiseSites(1000, 1), 4472u);   // the file's: 10^7 values
  EXPECT_EQ(MaxPairwiseSites(64, 1), 4472u);
}

}  // namespace
