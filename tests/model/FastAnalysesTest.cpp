// The fast plot, theta and partition computations against the plain ones
// over many generated datasets: for the same seed they must write the same
// files to the byte (the plot, whose loci draws the model does not seed, is
// compared sample by sample on the same sets of loci).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "plot/Combination.h"
#include "Error.h"
#include "plot/FastPlot.h"
#include "ModelFixtures.h"
#include "data/TessarinModel.h"

namespace {

enum Exclusion { kExclude_None, kExclude_Isolates, kExclude_Loci };

// A generated dataset: isolates drawn from a few clusters, each with its own
// alleles at every locus, some cells changed at random and some missing.
struct DataSpec {
  int mNumRows;
  int mNumCols;
  bool mIsDiploid;
  double mMissingRate;
  int mMaxAlleles;       // per locus 1 .. mMaxAlleles alleles per cluster (1: monomorphic loci occur)
  int mNumClusters;
  double mNoiseRate;     // cells drawn from all alleles instead of the cluster's
  int mNumPops;
  int mNumLinkageGroups;
  missing_t mMissingShuffle;
  Exclusion mExclusion;
  unsigned int mSeed;
};

std::string MakeDataText(const DataSpec& iShape) {
  std::mt19937 theGen(iShape.mSeed);
  std::uniform_real_distribution<double> theUnit(0.0, 1.0);
  std::vector<int> theNumAlleles(static_cast<std::size_t>(iShape.mNumCols));
  for (int& n : theNumAlleles) n = 1 + static_cast<int>(theGen() % static_cast<unsigned>(iShape.mMaxAlleles));
  const auto theAllele = [&](int iCluster, int iCol) {
    const int theOffset = theUnit(theGen) < iShape.mNoiseRate ? static_cast<int>(theGen() % 3) : iCluster;
    return std::to_string(10 * theOffset + static_cast<int>(theGen() % static_cast<unsigned>(theNumAlleles[static_cast<std::size_t>(iCol)])));
  };
  std::string theText;
  for (int r = 0; r < iShape.mNumRows; ++r) {
    const int theCluster = static_cast<int>(theGen() % static_cast<unsigned>(iShape.mNumClusters));
    for (int k = 0; k < iShape.mNumCols; ++k) {
      if (k > 0) theText += '\t';
      for (int a = 0; a < (iShape.mIsDiploid ? 2 : 1); ++a) {
        if (a > 0) theText += '/';
        theText += theUnit(theGen) < iShape.mMissingRate ? (theGen() % 2 == 0 ? "?" : "-") : theAllele(theCluster, k);
      }
    }
    theText += '\n';
  }
  return theText;
}

// Runs of nearly equal sizes over iNumElements elements.
std::vector<int> EvenParts(int iNumElements, int iNumParts) {
  std::vector<int> theSizes;
  for (int p = 0; p < iNumParts; ++p) {
    const int theSize = iNumElements / iNumParts + (p < iNumElements % iNumParts ? 1 : 0);
    if (theSize > 0) theSizes.push_back(theSize);
  }
  return theSizes;
}

// The model of a dataset with its settings and seed; null when the exclusion leaves no data.
std::unique_ptr<TessarinModel> Prepare(const DataSpec& iShape, bool iUseReference) {
  auto theModel = LoadModel(MakeDataText(iShape));
  theModel->UseReferenceComputation(iUseReference);
  if (iShape.mExclusion == kExclude_Isolates && !theModel->ExcludeMissingIso()) return nullptr;
  if (iShape.mExclusion == kExclude_Loci && !theModel->ExcludeMissingLoci()) return nullptr;
  const int theNumRows = static_cast<int>(theModel->GetNumRows());
  const int theNumCols = static_cast<int>(theModel->GetNumCols());
  theModel->mPops.SetParts(EvenParts(theNumRows, std::min(iShape.mNumPops, theNumRows)));
  theModel->mLinkages.SetParts(EvenParts(theNumCols, std::min(iShape.mNumLinkageGroups, theNumCols)));
  theModel->mDoMissingShuffle = iShape.mMissingShuffle;
  theModel->Rng().SetSeed(static_cast<long>(iShape.mSeed) + 17);
  return theModel;
}

// Many datasets: every combination of ploidy, missing data and its shuffle,
// exclusion and allele richness, on sizes from a single locus upwards.
std::vector<DataSpec> GeneratedSpecs(int iMaxRows, bool iHaploidOnly) {
  std::vector<DataSpec> theSpecs;
  unsigned int theSeed = 1;
  for (const bool isDiploid : {false, true}) {
    if (isDiploid && iHaploidOnly) continue;
    for (const double theMissing : {0.0, 0.08}) {
      for (const missing_t theShuffle : {kMissing_Fixed, kMissing_Free}) {
        for (const Exclusion theExclusion : {kExclude_None, kExclude_Isolates, kExclude_Loci}) {
          if (theMissing == 0.0 && theExclusion != kExclude_None) continue;
          for (const int theMaxAlleles : {1, 2, 4}) {
            for (const int theNumCols : {1, 3, 7}) {
              const int theNumRows = 4 + static_cast<int>(theSeed % static_cast<unsigned>(iMaxRows - 3));
              theSpecs.push_back({theNumRows, theNumCols, isDiploid, theMissing, theMaxAlleles, 1 + static_cast<int>(theSeed % 3),
                                  0.15, 1 + static_cast<int>(theSeed % 4), 1 + static_cast<int>(theSeed % 3), theShuffle,
                                  theExclusion, theSeed});
              ++theSeed;
            }
          }
        }
      }
    }
  }
  return theSpecs;
}

std::string Describe(const DataSpec& iShape) {
  std::ostringstream theText;
  theText << "seed " << iShape.mSeed << ", " << iShape.mNumRows << " x " << iShape.mNumCols
          << (iShape.mIsDiploid ? " diploid" : " haploid") << "\n"
          << MakeDataText(iShape);
  return theText.str();
}

// Equal to the bit, not a number included.
bool AreSameDouble(double iFirst, double iSecond) { return std::memcmp(&iFirst, &iSecond, sizeof(double)) == 0; }

// The file an analysis writes, or the message of the error it throws.
template <typename Analysis>
std::string Output(TessarinModel& ioModel, Analysis iAnalysis) {
  std::ostringstream theFile;
  try {
    iAnalysis(ioModel, theFile);
  } catch (const yarl::Error& theError) {
    theFile << "\nerror: " << theError.what();
  }
  return theFile.str();
}

// Draws a few samples of loci of every size and checks the fast sampler against the plain one.
void ExpectPlotSamplesMatch(const DataSpec& iShape, int iSamplesPerSize) {
  const auto theModel = Prepare(iShape, true);
  if (!theModel) return;
  FastPlotSampler theFast(*theModel);
  CombinationMill theMill(static_cast<int>(theModel->GetNumCols()));
  theMill.Rng().SetSeed(iShape.mSeed);
  std::vector<int> theDistArray;
  for (unsigned int theNumLoci = 1; theNumLoci <= theModel->GetNumCols(); ++theNumLoci) {
    for (int s = 0; s < iSamplesPerSize; ++s) {
      Combination theLoci;
      theMill.GetRandomCombination(theLoci, theNumLoci);
      theLoci.Sort();
      const PlotSample thePlain = PlainPlotSample(*theModel, theLoci, theDistArray);
      const PlotSample theFastSample = theFast.Sample(theLoci);
      ASSERT_EQ(theFastSample.mNumGtypes, thePlain.mNumGtypes) << Describe(iShape);
      ASSERT_TRUE(AreSameDouble(theFastSample.mDiversity, thePlain.mDiversity)) << Describe(iShape);
    }
  }
}

}  // namespace

TEST(FastAnalysesTest, PlotSamplesMatchThePlainComputation) {
  for (const DataSpec& theShape : GeneratedSpecs(40, false)) {
    ExpectPlotSamplesMatch(theShape, 5);
    if (HasFatalFailure()) return;
  }
}

TEST(FastAnalysesTest, PlotSamplesMatchThePlainComputationOverManyWords) {
  // Hundreds of isolates, so that the row bitsets span several words, and
  // much missing data, where most rows have a missing cell.
  unsigned int theSeed = 500;
  for (const bool isDiploid : {false, true}) {
    for (const double theMissing : {0.03, 0.3}) {
      for (const int theNumRows : {150, 260}) {
        ExpectPlotSamplesMatch({theNumRows, 9, isDiploid, theMissing, 4, 3, 0.15, 1, 1, kMissing_Fixed, kExclude_None, ++theSeed}, 3);
        if (HasFatalFailure()) return;
      }
    }
  }
  // Diploid loci with so many distinct cells that pairs of loci are not shared.
  ExpectPlotSamplesMatch({260, 9, true, 0.1, 9, 3, 0.5, 1, 1, kMissing_Fixed, kExclude_None, 600}, 3);
}

TEST(FastAnalysesTest, PlotOfAllLociMatchesThePlainFile) {
  // With a single locus the plot has one row, from the only possible set.
  for (const DataSpec& theShape : GeneratedSpecs(30, false)) {
    if (theShape.mNumCols != 1) continue;
    const auto thePlain = Prepare(theShape, true);
    const auto theFast = Prepare(theShape, false);
    if (!thePlain) continue;
    const auto thePlot = [](TessarinModel& ioModel, std::ostream& ioFile) { ioModel.PlotDiv(10, ioFile); };
    ASSERT_EQ(Output(*theFast, thePlot), Output(*thePlain, thePlot)) << Describe(theShape);
  }
}

TEST(FastAnalysesTest, ThetaFilesMatchThePlainComputation) {
  for (const DataSpec& theShape : GeneratedSpecs(40, false)) {
    for (const std::vector<unsigned int>& theChoice : std::vector<std::vector<unsigned int>>{{0, 1, 2, 3}, {2, 0}}) {
      const auto thePlain = Prepare(theShape, true);
      const auto theFast = Prepare(theShape, false);
      if (!thePlain) continue;
      Combination theSelection;
      for (const unsigned int thePop : theChoice) {
        if (static_cast<int>(thePop) < thePlain->mPops.GetNumParts()) theSelection.Add(thePop);
      }
      if (theSelection.Size() < 2) continue;
      const auto theTheta = [&theSelection](TessarinModel& ioModel, std::ostream& ioFile) {
        Combination theCopy = theSelection;
        ioModel.CalcThetaChoiceLoop(ioFile, theCopy, 25);
      };
      ASSERT_EQ(Output(*theFast, theTheta), Output(*thePlain, theTheta)) << Describe(theShape);
    }
  }
}

TEST(FastAnalysesTest, PartitionFilesMatchTheFullWalk) {
  std::vector<DataSpec> theSpecs = GeneratedSpecs(14, true);
  // Larger sets, near the limit of the full walk: clear groups, ties of
  // identical isolates, and an even number of isolates split into halves.
  theSpecs.push_back({20, 10, false, 0.0, 3, 2, 0.0, 1, 1, kMissing_Free, kExclude_None, 901});
  theSpecs.push_back({18, 6, false, 0.05, 2, 2, 0.05, 2, 2, kMissing_Free, kExclude_None, 902});
  theSpecs.push_back({16, 4, false, 0.0, 1, 2, 0.0, 1, 1, kMissing_Fixed, kExclude_None, 903});
  theSpecs.push_back({12, 3, false, 0.1, 1, 1, 0.0, 1, 1, kMissing_Free, kExclude_None, 904});
  int theNumWithPartitions = 0;
  for (const DataSpec& theShape : theSpecs) {
    const auto thePlain = Prepare(theShape, true);
    const auto theFast = Prepare(theShape, false);
    if (!thePlain || thePlain->GetNumRows() < 4) continue;
    // The full walk doubles with every isolate: the largest sets get one randomisation.
    const unsigned int theNumRandomizations = thePlain->GetNumRows() >= 16 ? 1 : 3;
    int theNumFound = 0;
    const auto theSearch = [&](TessarinModel& ioModel, std::ostream& ioFile) {
      theNumFound = ioModel.FindPartsLoop(ioFile, theNumRandomizations);
    };
    const std::string thePlainFile = Output(*thePlain, theSearch);
    const int thePlainFound = theNumFound;
    ASSERT_EQ(Output(*theFast, theSearch), thePlainFile) << Describe(theShape);
    ASSERT_EQ(theNumFound, thePlainFound);
    if (theNumFound > 0) ++theNumWithPartitions;
  }
  // The comparison means something only if many datasets have partitions.
  EXPECT_GT(theNumWithPartitions, 20);
}
