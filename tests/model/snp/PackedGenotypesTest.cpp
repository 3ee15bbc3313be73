// The packed store and its word-level distances against the plain per-cell
// computation: every pair of cell kinds, random data with missing cells,
// odd numbers of isolates and loci across word boundaries, multi-allelic
// sites, several jobs.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "data/TessarinModel.h"
#include "snp/PackedGenotypes.h"
#include "snp/PackedStats.h"
#include "snp/PairDistanceKernels.h"
#include "snp/SnpTestData.h"

namespace {

// Turns rows of isolates, with the alleles of a locus side by side, into the site-by-site form
// AddSite takes. Needs at least one row, as the number of sites is read from the first. The first
// half of the sites, rounded down, goes to chrA and the rest to chrB, so a single site lands on
// chrB.
PackedGenotypes PackAlleles(const std::vector<std::vector<int>>& iRows, int iPloidy) {
  const std::size_t n = iRows.size();
  const std::size_t theNumSites = iRows.front().size() / static_cast<std::size_t>(iPloidy);
  PackedGenotypes theData(n, iPloidy);
  std::vector<int> theSite(n * static_cast<std::size_t>(iPloidy));
  for (std::size_t k = 0; k < theNumSites; ++k) {
    for (std::size_t r = 0; r < n; ++r) {
      // For diploid isolate 3 at site 5, columns 10 and 11 of its row go to places 6 and 7 of the
      // site.
      for (int i = 0; i < iPloidy; ++i) theSite[r * iPloidy + i] = iRows[r][k * iPloidy + i];
    }
    theData.AddSite(k < theNumSites / 2 ? "chrA" : "chrB", 100 + static_cast<long long>(k) * 10, theSite);
  }
  return theData;
}

void ExpectSameTotals(const PairDistanceTotals& iExpected, const PairDistanceTotals& iActual) {
  EXPECT_EQ(iExpected.mSum, iActual.mSum);
  // Compared by == alone, so a failure here reports no values.
  EXPECT_TRUE(iExpected.mSumSq == iActual.mSumSq);
  EXPECT_EQ(iExpected.mNumMatching, iActual.mNumMatching);
  EXPECT_EQ(iExpected.mNumGroups, iActual.mNumGroups);
  EXPECT_EQ(iExpected.mMaxGroupSize, iActual.mMaxGroupSize);
}

}  // namespace

// The reference itself: the text table's distance on the same alleles.
TEST(PlainCellDistanceTest, IsTheTextTablesRelaxedDistance) {
  const auto theText = [](int a) { return a < 0 ? std::string("?") : std::to_string(a); };
  for (int a1 = -1; a1 <= 2; ++a1) {
    for (int a2 = -1; a2 <= 2; ++a2) {
      for (int b1 = -1; b1 <= 2; ++b1) {
        // A haploid cell is passed as the same allele twice. The check sits outside the b2 loop
        // because the haploid distance has no second allele to vary.
        EXPECT_EQ(PlainCellDistance(1, a1, a1, b1, b1), TessarinModel::Distance(theText(a1), theText(b1)));
        for (int b2 = -1; b2 <= 2; ++b2) {
          const tAllelePair a{theText(a1), theText(a2)};
          const tAllelePair b{theText(b1), theText(b2)};
          EXPECT_EQ(PlainCellDistance(2, a1, a2, b1, b2), TessarinModel::Distance(a, b))
              << a1 << "/" << a2 << " " << b1 << "/" << b2;
        }
      }
    }
  }
}

// Every kind of cell against every other, each pair at its own site.
TEST(PackedGenotypesTest, WordDistanceOfEveryPairOfCellKinds) {
  for (const int thePloidy : {1, 2}) {
    const std::vector<int> theAlleles = {-1, 0, 1};
    std::vector<std::pair<int, int>> theKinds;
    for (const int a : theAlleles) {
      for (const int b : theAlleles) {
        // Haploid cells keep only the kinds with two equal entries: 3 kinds and 9 sites. Diploid
        // cells keep both orders of each pair: 9 kinds and 81 sites, which runs past one 64-site
        // word.
        if (thePloidy == 1 && b != a) continue;
        theKinds.emplace_back(a, b);
      }
    }
    PackedGenotypes theData(2, thePloidy);
    int theExpected = 0;
    for (const auto& [a1, a2] : theKinds) {
      for (const auto& [b1, b2] : theKinds) {
        std::vector<int> theSite = thePloidy == 1 ? std::vector<int>{a1, b1} : std::vector<int>{a1, a2, b1, b2};
        theData.AddSite("1", static_cast<long long>(theData.NumSites()) + 1, theSite);
        // With two isolates there is a single pair, so its distance summed over all sites is the
        // whole total checked after the loops.
        theExpected += PlainCellDistance(thePloidy, a1, a2, b1, b2);
        // Cell gives the alleles in a fixed order, whatever order they were added in: the smaller
        // first, but a missing one last. So 1/0 reads back as (0, 1), ?/1 as (1, -1) and ?/? as
        // (-1, -1).
        EXPECT_EQ(theData.Cell(0, theData.NumSites() - 1), (std::pair{std::min(a1, a2) < 0 ? std::max(a1, a2) : std::min(a1, a2), std::min(a1, a2) < 0 ? -1 : std::max(a1, a2)}));
      }
    }
    EXPECT_EQ(SumPairDistances(theData, 1).mSum, static_cast<std::uint64_t>(theExpected)) << thePloidy;
  }
}

TEST(PackedGenotypesTest, WordDistancesEqualPlainOnRandomData) {
  struct Case {
    int mRows;
    int mCols;
    double mMissing;
    double mMulti;
  };
  const std::vector<Case> theCases = {
      {2, 1, 0.0, 0.0}, {3, 63, 0.2, 0.0}, {63, 64, 0.1, 0.1}, {64, 65, 0.05, 0.0},
      {65, 130, 0.3, 0.2}, {130, 7, 0.6, 0.3}, {70, 20, 0.0, 0.0},
  };
  for (const int thePloidy : {1, 2}) {
    for (const Case& theCase : theCases) {
      SnpTableShape theShape{theCase.mRows, theCase.mCols, thePloidy, theCase.mMissing, theCase.mMulti,
                             static_cast<unsigned int>(theCase.mRows * 7 + theCase.mCols)};
      const auto theAlleles = MakeSnpAlleles(theShape);
      const PackedGenotypes theData = PackAlleles(theAlleles, thePloidy);
      SCOPED_TRACE(testing::Message() << thePloidy << "n x " << theCase.mRows << " x " << theCase.mCols);
      const PairDistanceTotals thePlain = SumPairDistancesPlainly(theData);
      for (const unsigned int theJobs : {1u, 3u}) ExpectSameTotals(thePlain, SumPairDistances(theData, theJobs));
    }
  }
}

// Clones (rows repeated) give pairs at distance 0 and groups of several.
TEST(PackedGenotypesTest, GroupsOfClonesWithMissingCells) {
  SnpTableShape theShape{20, 70, 2, 0.02, 0.1, 5};
  auto theAlleles = MakeSnpAlleles(theShape);
  for (std::size_t r = 10; r < 20; ++r) theAlleles[r] = theAlleles[r % 3];
  // Row 15 is a copy of row 0, and column 4 is the first allele of site 2.
  theAlleles[15][4] = -1;  // a clone with a missing allele matches its group
  const PackedGenotypes theData = PackAlleles(theAlleles, 2);
  const PairDistanceTotals thePlain = SumPairDistancesPlainly(theData);
  // Checks the test data itself: without real groups the comparison below would say little about
  // grouping. Row 1 alone has the copies 10, 13, 16 and 19, which makes five equal rows.
  EXPECT_GE(thePlain.mMaxGroupSize, 4);
  ExpectSameTotals(thePlain, SumPairDistances(theData, 2));
}

TEST(PackedGenotypesTest, SitesPermutePositionsAndCells) {
  SnpTableShape theShape{67, 70, 2, 0.2, 0.2, 9};
  const PackedGenotypes theData = PackAlleles(MakeSnpAlleles(theShape), 2);
  EXPECT_EQ(theData.ChromNames(), (std::vector<std::string>{"chrA", "chrB"}));
  EXPECT_EQ(theData.Chrom(34), "chrA");
  // Half of 70 sites is 35, so site 35 is the first on chrB, at position 100 + 35 * 10 = 450.
  EXPECT_EQ(theData.Chrom(35), "chrB");
  EXPECT_EQ(theData.Position(35), 450);
  std::mt19937 theGen(3);
  const std::size_t n = theData.NumSamples();
  // Entry k * n + r names the isolate whose cell at site k moves to isolate r. Each site's block
  // of n entries is shuffled on its own, so cells change isolates but not sites.
  std::vector<std::uint32_t> theSources(n * theData.NumSites());
  for (std::size_t k = 0; k < theData.NumSites(); ++k) {
    for (std::size_t r = 0; r < n; ++r) theSources[k * n + r] = static_cast<std::uint32_t>(r);
    std::shuffle(theSources.begin() + static_cast<std::ptrdiff_t>(k * n),
                 theSources.begin() + static_cast<std::ptrdiff_t>((k + 1) * n), theGen);
  }
  // The target starts as a copy of the data, so a cell that Permute failed to write would keep its
  // old value and differ from its source wherever the two isolates differ.
  PackedGenotypes thePermuted = theData;
  theData.Permute(theSources, thePermuted);
  for (std::size_t k = 0; k < theData.NumSites(); ++k) {
    for (std::size_t r = 0; r < n; ++r) ASSERT_EQ(thePermuted.Cell(r, k), theData.Cell(theSources[k * n + r], k));
  }
  const std::vector<std::size_t> theSites = {69, 3, 40};
  const PackedGenotypes theSubset = theData.Subset(theSites);
  ASSERT_EQ(theSubset.NumSites(), 3u);
  for (std::size_t i = 0; i < theSites.size(); ++i) {
    EXPECT_EQ(theSubset.Position(i), theData.Position(theSites[i]));
    for (std::size_t r = 0; r < n; ++r) EXPECT_EQ(theSubset.Cell(r, i), theData.Cell(r, theSites[i]));
  }
}

// Rows chosen (one twice, out of order) keep every cell, multi-allelic
// sites and sites past the first block of words included.
TEST(PackedGenotypesTest, RowsKeepTheirCells) {
  SnpTableShape theShape{67, 70, 2, 0.2, 0.2, 9};
  const PackedGenotypes theSmall = PackAlleles(MakeSnpAlleles(theShape), 2);
  PackedGenotypes theLong(5, 1);  // sites past a block of 256 words
  std::mt19937 theGen(4);
  std::vector<int> theSite(5);
  // A block holds 256 * 64 = 16,384 sites, so the last 116 of these fall in a second block.
  for (std::size_t k = 0; k < 16500; ++k) {
    for (int& a : theSite) a = static_cast<int>(theGen() % 3) - 1;
    theLong.AddSite("chr1", static_cast<long long>(k) + 1, theSite);
  }
  // The cast gives both pointers one type, which a braced list in a range-for needs: theSmall is
  // const and theLong is not.
  for (const PackedGenotypes* theData : {&theSmall, static_cast<const PackedGenotypes*>(&theLong)}) {
    // Indices must stay below 5, the number of isolates in theLong.
    const std::vector<unsigned int> theRows = {4, 0, 4, 2};
    const PackedGenotypes theKept = theData->Rows(theRows);
    ASSERT_EQ(theKept.NumSamples(), theRows.size());
    ASSERT_EQ(theKept.NumSites(), theData->NumSites());
    EXPECT_EQ(theKept.Position(theData->NumSites() - 1), theData->Position(theData->NumSites() - 1));
    for (std::size_t k = 0; k < theData->NumSites(); ++k) {
      for (std::size_t i = 0; i < theRows.size(); ++i) ASSERT_EQ(theKept.Cell(i, k), theData->Cell(theRows[i], k));
    }
  }
}

TEST(PackedGenotypesTest, FromModelNeedsAlleleNumbers) {
  const auto theLoad = [](const char* iText) {
    TessarinModel theModel;
    std::ostringstream theConsole;
    theModel.SetConsole(theConsole);
    theModel.ParseText(iText, "x.txt");
    return PackedGenotypes::FromModel(theModel);
  };
  // Lines are isolates and columns are loci. The first locus has alleles 0, 1 and 2, so it is not
  // biallelic; the second has only allele 1, as both ? and - are read as missing. A missing
  // haploid cell reads back as -1 twice.
  const PackedGenotypes theData = theLoad("0\t1\n1\t?\n2\t-\n");
  EXPECT_EQ(theData.NumSites(), 2u);
  EXPECT_FALSE(theData.IsBiallelic(0));
  EXPECT_TRUE(theData.IsBiallelic(1));
  EXPECT_EQ(theData.Cell(2, 1), (std::pair{-1, -1}));
  // Refused are a letter, a number with a leading zero, and a number that is too large.
  for (const char* theText : {"A\t1\n1\t1\n", "01\t1\n1\t1\n", "99999\t1\n1\t1\n"}) {
    EXPECT_THROW(theLoad(theText), std::invalid_argument) << theText;
  }
}

// 3 bits a diploid cell, in blocks of 16,384 sites, plus the site records.
TEST(PackedGenotypesTest, BytesPerCellStayThreeBitsDiploid) {
  PackedGenotypes theData(1000, 2);
  std::vector<int> theSite(2000, 0);
  for (int k = 0; k < 16384; ++k) theData.AddSite("1", k + 1, theSite);
  // The cells may take 1000 * 16,384 * 3 / 8 = 6,144,000 bytes, and the site records 64 bytes a
  // site. Exactly one block is filled, so no partly used block adds to the measured size.
  EXPECT_LE(theData.MemoryBytes(), 1000u * 16384 * 3 / 8 + 16384 * 64);
}
