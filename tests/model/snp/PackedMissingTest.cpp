// The missing-data scans of the packed store against a plain per-cell look,
// and the subsets of sites the exclusion of loci takes, on data across word
// and block boundaries with multi-allelic sites.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "snp/PackedMissing.h"
#include "snp/SnpTestData.h"

namespace {

// A store where few cells are missing, so that rows and sites without any exist.
PackedGenotypes SparseMissing(int iRows, int iCols, int iPloidy, unsigned int iSeed) {
  return PackAlleles(Shape(iRows, iCols, iPloidy, 0.004, 0.1, iSeed));
}

TEST(PackedMissingTest, RowsAndSitesWithMissingEqualTheCellsLook) {
  for (const int thePloidy : {1, 2}) {
    for (const auto& [theRows, theCols] : {std::pair{1, 1}, {7, 63}, {65, 64}, {130, 200}}) {
      const PackedGenotypes theData = SparseMissing(theRows, theCols, thePloidy, 3);
      std::vector<char> theRowsPlain(theData.NumSamples(), 0);
      std::vector<char> theSitesPlain(theData.NumSites(), 0);
      for (std::size_t r = 0; r < theData.NumSamples(); ++r) {
        for (std::size_t k = 0; k < theData.NumSites(); ++k) {
          if (!theData.IsMissing(r, k)) continue;
          theRowsPlain[r] = 1;
          theSitesPlain[k] = 1;
        }
      }
      EXPECT_EQ(PackedRowsWithMissing(theData), theRowsPlain) << thePloidy << " " << theRows << "x" << theCols;
      EXPECT_EQ(PackedSitesWithMissing(theData), theSitesPlain) << thePloidy << " " << theRows << "x" << theCols;
    }
  }
  // Diploid cells missing one allele, of either allele, count.
  PackedGenotypes theHalf(3, 2);
  theHalf.AddSite("1", 1, std::vector<int>{0, 1, 1, -1, 0, 0});
  theHalf.AddSite("1", 2, std::vector<int>{0, 0, 1, 1, -1, 0});
  theHalf.AddSite("1", 3, std::vector<int>{0, 2, 1, 1, 0, 0});
  EXPECT_EQ(PackedRowsWithMissing(theHalf), (std::vector<char>{0, 1, 1}));
  EXPECT_EQ(PackedSitesWithMissing(theHalf), (std::vector<char>{1, 1, 0}));
}

// Subsets that keep runs of sites (shifted within their words, across a
// block of words) and lone sites, repeats and reversals: every cell where
// it belongs.
TEST(PackedMissingTest, SubsetsOfSitesKeepTheirCells) {
  for (const int thePloidy : {1, 2}) {
    const PackedGenotypes theData = SparseMissing(67, 16600, thePloidy, 5);
    std::mt19937 theGen(8);
    std::vector<std::size_t> theMostly;
    for (std::size_t k = 0; k < theData.NumSites(); ++k) {
      if (theGen() % 50 != 0) theMostly.push_back(k);
    }
    std::vector<std::size_t> theShifted;
    for (std::size_t k = 3; k < theData.NumSites(); ++k) theShifted.push_back(k);
    std::vector<std::size_t> theOdd = {16599, 0, 64, 63, 63, 127, 128, 5, 16400};
    for (const std::vector<std::size_t>* theSites : {&theMostly, &theShifted, &theOdd}) {
      const PackedGenotypes theSubset = theData.Subset(*theSites);
      ASSERT_EQ(theSubset.NumSites(), theSites->size());
      for (std::size_t i = 0; i < theSites->size(); ++i) {
        const std::size_t k = (*theSites)[i];
        ASSERT_EQ(theSubset.Position(i), theData.Position(k));
        for (std::size_t r = 0; r < theData.NumSamples(); ++r) {
          ASSERT_EQ(theSubset.Cell(r, i), theData.Cell(r, k)) << "site " << k << " isolate " << r;
        }
      }
      // The bits past the last site stay clear: the scans see no missing cell there.
      const std::vector<char> theMissing = PackedSitesWithMissing(theData);
      const std::vector<char> theSubsetMissing = PackedSitesWithMissing(theSubset);
      ASSERT_EQ(theSubsetMissing.size(), theSites->size());
      for (std::size_t i = 0; i < theSites->size(); ++i) ASSERT_EQ(theSubsetMissing[i], theMissing[(*theSites)[i]]);
    }
  }
}

}  // namespace
