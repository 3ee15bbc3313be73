/*
 * Checks the loaded table of a TessarinModel: which cells count as missing, its dimensions and
 * pair counts, and what removing isolates and loci does to the cells and to the groupings mPops
 * and mLinkages. Tests build a model from tab-separated text with LoadModel, change it, and read
 * it back through CellTexts and PartsOf. The exclusions work on the current working table, so
 * their order matters, and IncludeAllData returns to the table as loaded. BackupWorkingData and
 * RestoreWorkingData take and give back a snapshot of the working table.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ModelFixtures.h"
#include "data/TessarinModel.h"

namespace {

using Cells = std::vector<std::vector<std::string>>;
using Parts = std::vector<std::pair<int, int>>;

// 4 isolates x 3 loci, missing at isolate 1 / locus 0 ('?') and isolate 3 / locus 2 ('-'):
//   1 2 3
//   ? 2 3
//   1 1 1
//   4 5 -
const char* const kHaploMissing = "1\t2\t3\n?\t2\t3\n1\t1\t1\n4\t5\t-\n";

// Every isolate and every locus has a missing cell:
//   ? 1
//   1 -
const char* const kAllMissing = "?\t1\n1\t-\n";

// Only a text of exactly one '?' or '-' is missing. The empty text and "-1" are ordinary alleles
// here, whether passed as a C string or as a std::string.
TEST(DatasetTest, IsMissingSymbols) {
  for (const char* theText : {"?", "-"}) {
    EXPECT_TRUE(TessarinModel::IsMissing(theText)) << theText;
    EXPECT_TRUE(TessarinModel::IsMissing(std::string(theText))) << theText;
  }
  for (const char* theText : {"??", "?-", " ?", "", "N", "-1"}) {
    EXPECT_FALSE(TessarinModel::IsMissing(theText)) << theText;
    EXPECT_FALSE(TessarinModel::IsMissing(std::string(theText))) << theText;
  }
}

// One missing allele makes the whole cell missing. Homozygous means the two allele texts are
// equal, so "?/?" is both missing and homozygous while "?/-" is only missing; code that wants
// typed homozygotes has to ask IsMissing as well.
TEST(DatasetTest, DiploidMissingAndHomozygous) {
  const auto theModel = LoadModel("?/1\t?/?\t?/-\t2/2\t12/7\n");
  const bool kMissing[] = {true, true, true, false, false};
  const bool kHomozygous[] = {false, true, false, true, false};
  for (unsigned int j = 0; j < 5; ++j) {
    EXPECT_EQ(theModel->IsMissing(0, j), kMissing[j]) << j;
    EXPECT_EQ(theModel->IsHomozygous(0, j), kHomozygous[j]) << j;
  }
  EXPECT_STREQ(theModel->GetDataString(0, 4), "12/7");
}

TEST(DatasetTest, HaploidDataString) {
  const auto theModel = LoadModel(kHaploMissing);
  EXPECT_STREQ(theModel->GetDataString(1, 0), "?");
  EXPECT_STREQ(theModel->GetDataString(3, 1), "5");
}

TEST(DatasetTest, MissingRowsAndColumns) {
  const auto theModel = LoadModel(kHaploMissing);
  EXPECT_TRUE(theModel->IsColMissing(0));
  EXPECT_FALSE(theModel->IsColMissing(1));
  EXPECT_TRUE(theModel->IsColMissing(2));
  // Without an argument the question is whether every column has a missing cell. Column 1 is
  // complete, so the answer is false; in kAllMissing no column and no row is complete.
  EXPECT_FALSE(theModel->IsColMissing());
  EXPECT_FALSE(theModel->IsRowMissing(0));
  EXPECT_TRUE(theModel->IsRowMissing(1));
  EXPECT_FALSE(theModel->IsRowMissing());

  const auto theAllMissing = LoadModel(kAllMissing);
  EXPECT_TRUE(theAllMissing->IsColMissing());
  EXPECT_TRUE(theAllMissing->IsRowMissing());
}

// Pairs are n(n-1)/2: 4 loci give 6 and 10 isolates give 45. Parts are first and last index, both
// included, so by default each locus is a linkage group of its own and all isolates form one
// population.
TEST(DatasetTest, DimensionsAndDefaultGroupings) {
  std::string theText;
  for (int i = 0; i < 10; ++i) theText += "1\t2\t3\t4\n";
  const auto theModel = LoadModel(theText);
  EXPECT_EQ(theModel->GetNumRows(), 10u);
  EXPECT_EQ(theModel->GetNumCols(), 4u);
  EXPECT_EQ(theModel->GetNumPairsSites(), 6u);
  EXPECT_EQ(theModel->GetNumPairsIsolates(), 45u);
  EXPECT_EQ(PartsOf(theModel->mLinkages), (Parts{{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
  EXPECT_EQ(PartsOf(theModel->mPops), (Parts{{0, 9}}));

  const auto theSingle = LoadModel("7\n");
  EXPECT_EQ(theSingle->GetNumPairsSites(), 0u);
  EXPECT_EQ(theSingle->GetNumPairsIsolates(), 0u);
}

// Excluding would leave no isolate or no locus, so both calls return false. The groupings are
// first set to something other than the defaults, so that a reset on the refused path would show.
TEST(DatasetTest, RefusedExclusionChangesNothing) {
  const auto theModel = LoadModel(kAllMissing);
  theModel->mPops.SetParts({1, 1});
  theModel->mLinkages.MergeAll();
  EXPECT_FALSE(theModel->ExcludeMissingIso());
  EXPECT_FALSE(theModel->ExcludeMissingLoci());
  EXPECT_EQ(CellTexts(*theModel), (Cells{{"?", "1"}, {"1", "-"}}));
  EXPECT_EQ(PartsOf(theModel->mPops), (Parts{{0, 0}, {1, 1}}));
  EXPECT_EQ(PartsOf(theModel->mLinkages), (Parts{{0, 1}}));
  EXPECT_FALSE(theModel->mExcludeIso);
  EXPECT_FALSE(theModel->mExcludeLoci);
}

// Nothing is deleted, yet the call succeeds, sets its flag and puts both groupings back to their
// defaults. Groupings therefore have to be set after an exclusion, not before.
TEST(DatasetTest, ExclusionWithoutMissingDataStillResetsGroupings) {
  const auto theModel = LoadModel("1\t2\n3\t4\n5\t6\n");
  theModel->mPops.SetParts({1, 2});
  theModel->mLinkages.MergeAll();
  EXPECT_TRUE(theModel->ExcludeMissingLoci());
  EXPECT_EQ(CellTexts(*theModel), (Cells{{"1", "2"}, {"3", "4"}, {"5", "6"}}));
  EXPECT_EQ(PartsOf(theModel->mPops), (Parts{{0, 2}}));
  EXPECT_EQ(PartsOf(theModel->mLinkages), (Parts{{0, 0}, {1, 1}}));
  EXPECT_TRUE(theModel->mExcludeLoci);
  EXPECT_FALSE(theModel->mExcludeIso);
}

TEST(DatasetTest, ExclusionsWorkOnTheWorkingDataAndIncludeAllRestores) {
  const auto theModel = LoadModel(kHaploMissing);
  EXPECT_TRUE(theModel->ExcludeMissingIso());
  EXPECT_EQ(CellTexts(*theModel), (Cells{{"1", "2", "3"}, {"1", "1", "1"}}));
  // Isolates 1 and 3 are gone; the two left make 2 * 1 / 2 = 1 pair.
  EXPECT_EQ(theModel->GetNumPairsIsolates(), 1u);
  // No locus of the isolates left has a missing cell.
  EXPECT_TRUE(theModel->ExcludeMissingLoci());
  EXPECT_EQ(theModel->GetNumCols(), 3u);
  EXPECT_TRUE(theModel->mExcludeIso);
  EXPECT_TRUE(theModel->mExcludeLoci);

  theModel->IncludeAllData();
  EXPECT_EQ(CellTexts(*theModel), (Cells{{"1", "2", "3"}, {"?", "2", "3"}, {"1", "1", "1"}, {"4", "5", "-"}}));
  EXPECT_FALSE(theModel->mExcludeIso);
  EXPECT_FALSE(theModel->mExcludeLoci);
  EXPECT_EQ(PartsOf(theModel->mPops), (Parts{{0, 3}}));
  EXPECT_EQ(PartsOf(theModel->mLinkages), (Parts{{0, 0}, {1, 1}, {2, 2}}));

  // Loci first: both loci with a missing cell go, highest index first.
  EXPECT_TRUE(theModel->ExcludeMissingLoci());
  // Loci first leaves 4 isolates at 1 locus, where isolates first left 2 isolates at 3 loci.
  EXPECT_EQ(CellTexts(*theModel), (Cells{{"2"}, {"2"}, {"1"}, {"5"}}));
  EXPECT_EQ(theModel->GetNumPairsSites(), 0u);
  EXPECT_EQ(PartsOf(theModel->mLinkages), (Parts{{0, 0}}));
}

TEST(DatasetTest, DiploidExclusions) {
  // A missing first or second allele makes the cell missing.
  const auto theModel = LoadModel("1/2\t3/4\n1/-\t3/4\n1/1\t?/4\n1/2\t3/3\n");
  EXPECT_TRUE(theModel->ExcludeMissingIso());
  EXPECT_EQ(CellTexts(*theModel), (Cells{{"1/2", "3/4"}, {"1/2", "3/3"}}));
  theModel->IncludeAllData();
  // With all rows back, "1/-" spoils locus 0 and "?/4" spoils locus 1. No locus would remain, so
  // the exclusion is refused and the four isolates stay.
  EXPECT_FALSE(theModel->ExcludeMissingLoci());
  EXPECT_EQ(theModel->GetNumRows(), 4u);
}

// A restore does not use up the backup: the same snapshot comes back after a second round of
// deletions.
TEST(DatasetTest, RestoreWorkingDataTwice) {
  const auto theModel = LoadModel(kHaploMissing);
  theModel->BackupWorkingData();
  const Cells theBackedUp = CellTexts(*theModel);
  theModel->DeleteRow(0);
  theModel->DeleteCol(1);
  EXPECT_EQ(CellTexts(*theModel), (Cells{{"?", "3"}, {"1", "1"}, {"4", "-"}}));
  theModel->RestoreWorkingData();
  EXPECT_EQ(CellTexts(*theModel), theBackedUp);
  // Row 3 exists again only because the restore brought back all four rows.
  theModel->DeleteRow(3);
  theModel->RestoreWorkingData();
  EXPECT_EQ(CellTexts(*theModel), theBackedUp);

  // A new backup replaces the old one.
  theModel->DeleteRow(3);
  theModel->BackupWorkingData();
  theModel->DeleteRow(0);
  theModel->RestoreWorkingData();
  // The second backup was taken with three rows, so the restore gives 3 and not the 4 of the first
  // one.
  EXPECT_EQ(theModel->GetNumRows(), 3u);
}

// Rankable means no character other than a digit, or a missing symbol; the empty text passes
// because it has nothing to object to. Signs, points and spaces fail, and so does "\xb2", a byte
// that is negative where char is signed.
TEST(DatasetTest, RankableAlleles) {
  for (const char* theText : {"0123", "?", "-", "", "7"}) {
    EXPECT_TRUE(TessarinModel::IsAlleleRankable(theText)) << theText;
  }
  for (const char* theText : {"12a", "1.5", "-3", "+3", " 1", "\xb2"}) {
    EXPECT_FALSE(TessarinModel::IsAlleleRankable(theText)) << theText;
  }
  EXPECT_TRUE(IsNotDigit('a'));
  EXPECT_FALSE(IsNotDigit('0'));

  const auto theModel = LoadModel("1\t?\n2\t12a\n3\t-\n");
  EXPECT_FALSE(theModel->IsDataRankable());
  EXPECT_FALSE(theModel->GetIsDataRankable());
  // Excluding the isolate that held the letter makes the data rankable.
  theModel->DeleteRow(1);
  EXPECT_TRUE(theModel->IsDataRankable());
  // GetIsDataRankable is asked again only after DetermineDimensions has run on the reduced table,
  // whereas IsDataRankable was asked right after the deletion.
  theModel->DetermineDimensions();
  EXPECT_TRUE(theModel->GetIsDataRankable());
}

}  // namespace
