// What the partitions run and the listings read from the packed store
// against the text table of the same data: each cell's text, and the
// allele codes the split search works on (numbered in the same order of
// first appearance), haploid and diploid, with missing cells and
// multi-allelic sites, past a word of isolates.
#include <gtest/gtest.h>

#include "ModelFixtures.h"
#include "data/AlleleCodes.h"
#include "snp/PackedPartitions.h"
#include "snp/SnpTestData.h"

TEST(PackedAlleleCodesTest, TheStoreReadsAsTheTextTable) {
  for (const SnpTableShape& theShape : {Shape(70, 9, 1, 0.15, 0.4, 3), Shape(67, 11, 2, 0.2, 0.4, 4)}) {
    const auto theRows = MakeSnpAlleles(theShape);
    const PackedGenotypes thePacked = PackRows(theRows, theShape.mPloidy);
    const auto theModel = LoadModel(SnpTableText(theRows, theShape.mPloidy));
    const AlleleCodes theText(*theModel);
    const AlleleCodes theStore = PackedAlleleCodes(thePacked);
    ASSERT_EQ(theStore.NumRows(), theText.NumRows());
    ASSERT_EQ(theStore.NumCols(), theText.NumCols());
    ASSERT_EQ(theStore.Ploidy(), theText.Ploidy());
    for (std::size_t k = 0; k < theText.NumCols(); ++k) {
      EXPECT_EQ(theStore.NumAlleles(k), theText.NumAlleles(k)) << "locus " << k;
      for (std::size_t r = 0; r < theText.NumRows(); ++r) {
        for (std::size_t a = 0; a < theText.Ploidy(); ++a) {
          EXPECT_EQ(theStore.Allele(r, k, a), theText.Allele(r, k, a)) << r << " " << k << " " << a;
        }
        EXPECT_EQ(thePacked.CellText(r, k), theModel->GetDataString(static_cast<unsigned int>(r),
                                                                    static_cast<unsigned int>(k)));
      }
    }
  }
}
