// Distances on the packed store: the word-level kernels against the plain
// per-cell reference on sizes that cross word and tile boundaries, and the
// matrices against the text table's computation on the same data, to the
// byte as the PHYLIP file writes them, for any number of jobs.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "ModelFixtures.h"
#include "distance/GenotypeDistances.h"
#include "snp/PackedDistances.h"
#include "snp/DistanceTexts.h"
#include "snp/SnpTestData.h"

namespace {

// Odd numbers of isolates on both sides of a 64-isolate tile, loci on both
// sides of a 64-locus word, with and without multi-allelic loci and
// missing cells (a high rate leaves pairs with no locus typed in both).
const SnpTableShape kKernelShapes[] = {
    Shape(7, 63, 2, 0.1, 0.1, 1),  Shape(65, 64, 2, 0.05, 0.0, 2), Shape(67, 65, 1, 0.1, 0.1, 3),
    Shape(70, 129, 2, 0.1, 0.15, 4), Shape(3, 129, 1, 0.0, 0.0, 5),  Shape(9, 3, 2, 0.7, 0.2, 6),
    Shape(130, 1, 1, 0.3, 0.0, 7),
};

TEST(PackedDistancesTest, KernelsAgreeWithThePlainReference) {
  for (const SnpTableShape& theShape : kKernelShapes) {
    const PackedGenotypes theData = PackAlleles(theShape);
    for (const DistanceMethod theMethod : kPackedMethods) {
      const std::string thePlain = Phylip(PackedIsolateDistancesPlainly(theData, theMethod));
      for (const unsigned int theJobs : {1u, 3u}) {
        EXPECT_EQ(Phylip(PackedIsolateDistances(theData, theMethod, theJobs)), thePlain)
            << MethodKeyword(theMethod) << " " << theShape.mNumRows << "x" << theShape.mNumCols << " ploidy "
            << theShape.mPloidy << " jobs " << theJobs;
      }
    }
  }
}

// The text table's computation is today's reference: the store must write
// the same bytes, between isolates and between populations.
TEST(PackedDistancesTest, MatricesEqualTheTextTablesToTheByte) {
  const SnpTableShape theShapes[] = {Shape(70, 65, 2, 0.1, 0.15, 11), Shape(41, 130, 1, 0.1, 0.1, 12),
                                     Shape(12, 40, 2, 0.4, 0.3, 13)};
  for (const SnpTableShape& theShape : theShapes) {
    auto theModel = LoadModel(SnpTableText(MakeSnpAlleles(theShape), theShape.mPloidy));
    const int n = theShape.mNumRows;
    theModel->mPops.SetParts({n / 3, n / 3, n - 2 * (n / 3)});
    const PackedGenotypes theData = PackedGenotypes::FromModel(*theModel);
    for (const DistanceMethod theMethod : kPackedMethods) {
      const std::string theText = Phylip(IsolateDistances(*theModel, {theMethod, {}}));
      EXPECT_EQ(Phylip(PackedIsolateDistances(theData, theMethod, 3)), theText)
          << MethodKeyword(theMethod) << " ploidy " << theShape.mPloidy;
      if (!IsFrequencyMethod(theMethod)) continue;
      EXPECT_EQ(Phylip(PackedPopulationDistances(theData, theModel->mPops, theMethod)),
                Phylip(PopulationDistances(*theModel, theMethod)))
          << MethodKeyword(theMethod) << " between populations, ploidy " << theShape.mPloidy;
    }
  }
}

// Two diploid isolates worked by hand over four loci typed in both (0/0 vs
// 0/1, 0/1 vs 0/1, 0/0 vs 1/1, 1/1 vs 1/1) and one untyped (0/? vs 0/0):
// Prevosti (1 + 0 + 2 + 0) / (2 * 4); Edwards sqrt(1 - (sqrt(1/2) + 1 + 0 + 1) / 4).
TEST(PackedDistancesTest, AWorkedPair) {
  PackedGenotypes theData(2, 2);
  const std::vector<std::vector<int>> theSites = {{0, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}, {0, -1, 0, 0}};
  for (std::size_t k = 0; k < theSites.size(); ++k) theData.AddSite("1", static_cast<long long>(k) + 1, theSites[k]);
  EXPECT_EQ(PackedIsolateDistances(theData, DistanceMethod::kPrevosti, 1).At(0, 1), 3.0 / 8);
  EXPECT_DOUBLE_EQ(PackedIsolateDistances(theData, DistanceMethod::kEdwards, 1).At(0, 1),
                   std::sqrt(1 - (std::sqrt(0.5) + 2) / 4));
  EXPECT_EQ(PackedIsolateDistances(theData, DistanceMethod::kDiss, 1).At(1, 0), 3.0);
}

}  // namespace
