// Weighted distances of the packed store (bootstrap weightings of the
// loci): the bit-plane kernel against the plain reference that adds a locus
// as often as it weighs, on sizes that cross word and tile boundaries, and
// against the text table's weighted sums of the same data, to the byte.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ModelFixtures.h"
#include "distance/GenotypeDistances.h"
#include "snp/PackedDistances.h"
#include "snp/PackedLocusTerms.h"
#include "snp/DistanceTexts.h"
#include "snp/SnpTestData.h"

namespace {

std::vector<std::string> Phylips(const std::vector<DistanceMatrix>& iMatrices) {
  std::vector<std::string> theTexts;
  for (const DistanceMatrix& theMatrix : iMatrices) theTexts.push_back(Phylip(theMatrix));
  return theTexts;
}

// Weights 0 to 5 drawn per locus (every bit plane up to 4 in use), every
// locus once, every locus left out, and a single locus five times.
std::vector<std::vector<double>> Weightings(std::size_t iNumLoci, unsigned int iSeed) {
  std::mt19937 theGen(iSeed);
  std::vector<std::vector<double>> theWeights;
  for (int r = 0; r < 3; ++r) {
    std::vector<double> theDrawn;
    for (std::size_t k = 0; k < iNumLoci; ++k) theDrawn.push_back(static_cast<double>(theGen() % 6));
    theWeights.push_back(theDrawn);
  }
  theWeights.emplace_back(iNumLoci, 1.0);
  theWeights.emplace_back(iNumLoci, 0.0);
  theWeights.emplace_back(iNumLoci, 0.0);
  theWeights.back()[iNumLoci / 2] = 5.0;
  return theWeights;
}

TEST(PackedLocusTermsTest, BitPlanesAgreeWithThePlainReference) {
  // Isolates on both sides of a 64-isolate tile, loci on both sides of a
  // 64-locus word, haploid and diploid, with missing cells and with and
  // without multi-allelic loci.
  const SnpTableShape theShapes[] = {Shape(7, 63, 2, 0.1, 0.1, 1), Shape(65, 64, 2, 0.05, 0.0, 2),
                                     Shape(67, 65, 1, 0.1, 0.1, 3), Shape(20, 129, 2, 0.1, 0.15, 4),
                                     Shape(66, 130, 1, 0.2, 0.0, 5)};
  for (const SnpTableShape& theShape : theShapes) {
    const PackedGenotypes theData = PackAlleles(theShape);
    const auto theWeights = Weightings(theData.NumSites(), theShape.mSeed);
    for (const DistanceMethod theMethod : kPackedMethods) {
      const LocusDistanceTerms theTerms = PackedIsolateDistanceTerms(theData, theMethod);
      EXPECT_EQ(Phylips(theTerms.Weighted(theWeights)),
                Phylips(PackedWeightedDistancesPlainly(theData, theMethod, theWeights)))
          << MethodKeyword(theMethod) << " " << theShape.mNumRows << "x" << theShape.mNumCols << " ploidy "
          << theShape.mPloidy;
      EXPECT_EQ(Phylip(theTerms.Distances()), Phylip(PackedIsolateDistances(theData, theMethod, 1)))
          << MethodKeyword(theMethod);
    }
  }
}

// The text table's weighted sums are the reference of the tree command: the
// store must give the same bytes, between isolates and between populations.
TEST(PackedLocusTermsTest, WeightedMatricesEqualTheTextTablesToTheByte) {
  const SnpTableShape theShapes[] = {Shape(70, 65, 2, 0.1, 0.15, 11), Shape(41, 130, 1, 0.1, 0.1, 12),
                                     Shape(12, 40, 2, 0.4, 0.3, 13)};
  for (const SnpTableShape& theShape : theShapes) {
    auto theModel = LoadModel(SnpTableText(MakeSnpAlleles(theShape), theShape.mPloidy));
    const int n = theShape.mNumRows;
    theModel->mPops.SetParts({n / 3, n / 3, n - 2 * (n / 3) - 1, 1});
    const PackedGenotypes theData = PackedGenotypes::FromModel(*theModel);
    const auto theWeights = Weightings(theData.NumSites(), theShape.mSeed);
    for (const DistanceMethod theMethod : kPackedMethods) {
      EXPECT_EQ(Phylips(PackedIsolateDistanceTerms(theData, theMethod).Weighted(theWeights)),
                Phylips(IsolateDistanceTerms(*theModel, {theMethod, {}}).Weighted(theWeights)))
          << MethodKeyword(theMethod) << " ploidy " << theShape.mPloidy;
      if (!IsFrequencyMethod(theMethod)) continue;
      EXPECT_EQ(Phylips(PackedPopulationDistanceTerms(theData, theModel->mPops, theMethod).Weighted(theWeights)),
                Phylips(PopulationDistanceTerms(*theModel, theMethod).Weighted(theWeights)))
          << MethodKeyword(theMethod) << " between populations, ploidy " << theShape.mPloidy;
    }
  }
}

}  // namespace
