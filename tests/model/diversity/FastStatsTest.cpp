// The fast computation against the plain one: over many generated datasets,
// the diversity run writes the same .stats, .pairs and .paup files to the
// byte whichever computation the model uses, for the same seed.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "diversity/FastStats.h"
#include "ModelFixtures.h"
#include "data/TessarinModel.h"

namespace {

struct DataShape {
  bool mIsDiploid = false;
  int mNumRows = 10;
  int mNumCols = 4;
  int mNumAlleles = 3;        // alleles per locus (1 makes every locus monomorphic)
  double mMissingRate = 0.0;  // share of missing alleles
  double mCopyRate = 0.0;     // share of rows copied from an earlier row (ties)
  bool mHasLetters = false;   // alleles with letters: not rankable
  std::string mPrefix;        // written before every allele's number (long numbers)
};

std::string Allele(std::mt19937& ioRandom, const DataShape& iShape) {
  if (std::uniform_real_distribution<double>(0.0, 1.0)(ioRandom) < iShape.mMissingRate) {
    return ioRandom() % 2 == 0 ? "?" : "-";
  }
  const int theAllele = static_cast<int>(ioRandom() % static_cast<unsigned>(iShape.mNumAlleles));
  return iShape.mHasLetters ? std::string(1, static_cast<char>('a' + theAllele))
                            : iShape.mPrefix + std::to_string(10 + theAllele);
}

// A data file of the given shape; copied rows keep their missing cells.
std::string MakeData(unsigned int iSeed, const DataShape& iShape) {
  std::mt19937 theRandom(iSeed);
  std::vector<std::string> theRows;
  for (int r = 0; r < iShape.mNumRows; ++r) {
    if (r > 0 && std::uniform_real_distribution<double>(0.0, 1.0)(theRandom) < iShape.mCopyRate) {
      theRows.push_back(theRows[theRandom() % theRows.size()]);
      continue;
    }
    std::string theRow;
    for (int k = 0; k < iShape.mNumCols; ++k) {
      if (k > 0) theRow += "\t";
      theRow += Allele(theRandom, iShape);
      if (iShape.mIsDiploid) theRow += "/" + Allele(theRandom, iShape);
    }
    theRows.push_back(theRow);
  }
  std::string theText;
  for (const std::string& theRow : theRows) theText += theRow + "\n";
  return theText;
}

// Random run sizes covering 1 .. N elements.
std::vector<int> RandomParts(std::mt19937& ioRandom, int iNumElements) {
  std::vector<int> theSizes;
  int theLeft = iNumElements;
  while (theLeft > 0) {
    const int theSize = 1 + static_cast<int>(ioRandom() % static_cast<unsigned>(theLeft));
    theSizes.push_back(theSize);
    theLeft -= theSize;
  }
  return theSizes;
}

struct RunFiles {
  std::string mStats;
  std::string mPairs;
  std::string mPaup;
};

struct RunSettings {
  bool mExcludeIso = false;
  bool mExcludeLoci = false;
  bool mRandomGroups = false;
  missing_t mMissing = kMissing_Free;
  long mNumReps = 5;
};

RunFiles Run(const std::string& iData, const RunSettings& iSettings, unsigned int iSeed, bool iUseReference) {
  auto theModel = LoadModel(iData);
  if (iSettings.mExcludeIso) theModel->ExcludeMissingIso();
  if (iSettings.mExcludeLoci) theModel->ExcludeMissingLoci();
  if (iSettings.mRandomGroups) {
    std::mt19937 theRandom(iSeed);
    theModel->mPops.SetParts(RandomParts(theRandom, static_cast<int>(theModel->GetNumRows())));
    theModel->mLinkages.SetParts(RandomParts(theRandom, static_cast<int>(theModel->GetNumCols())));
  }
  theModel->mDoMissingShuffle = iSettings.mMissing;
  theModel->UseReferenceComputation(iUseReference);
  theModel->Rng().SetSeed(static_cast<long>(iSeed) + 1);
  std::ostringstream theStats;
  std::ostringstream thePairs;
  std::ostringstream thePaup;
  theModel->CalcDiversity(true, iSettings.mNumReps, true, theStats, thePairs, thePaup);
  return {theStats.str(), thePairs.str(), thePaup.str()};
}

void ExpectSameFiles(const std::string& iData, const RunSettings& iSettings, unsigned int iSeed) {
  const RunFiles thePlain = Run(iData, iSettings, iSeed, true);
  const RunFiles theFast = Run(iData, iSettings, iSeed, false);
  EXPECT_EQ(thePlain.mStats, theFast.mStats) << iData;
  EXPECT_EQ(thePlain.mPairs, theFast.mPairs) << iData;
  EXPECT_EQ(thePlain.mPaup, theFast.mPaup) << iData;
}

struct ShapeCase {
  const char* mName;
  DataShape mShape;
};

const ShapeCase kShapes[] = {
    {"haploid", {false, 12, 5, 3, 0.0, 0.0, false, ""}},
    {"haploid missing", {false, 15, 6, 3, 0.15, 0.0, false, ""}},
    {"haploid heavy missing and ties", {false, 20, 4, 2, 0.35, 0.3, false, ""}},
    {"haploid many alleles", {false, 40, 5, 12, 0.05, 0.1, false, ""}},
    {"haploid letters", {false, 10, 4, 4, 0.1, 0.2, true, ""}},
    // Allele scores near 6e13: each cell's is kept exactly, an isolate's total over the loci is not.
    {"haploid long allele numbers", {false, 12, 5, 3, 0.1, 0.1, false, "600000000000"}},
    {"haploid monomorphic", {false, 8, 3, 1, 0.1, 0.0, false, ""}},
    {"haploid one locus", {false, 9, 1, 3, 0.1, 0.2, false, ""}},
    {"haploid one isolate", {false, 1, 4, 3, 0.1, 0.0, false, ""}},
    {"haploid two isolates", {false, 2, 4, 2, 0.1, 0.0, false, ""}},
    {"haploid 70 isolates", {false, 70, 5, 3, 0.05, 0.1, false, ""}},
    {"diploid", {true, 12, 4, 3, 0.0, 0.0, false, ""}},
    {"diploid missing", {true, 15, 5, 3, 0.15, 0.0, false, ""}},
    {"diploid heavy missing and ties", {true, 20, 4, 2, 0.35, 0.3, false, ""}},
    {"diploid many alleles", {true, 30, 4, 7, 0.05, 0.1, false, ""}},
    {"diploid letters", {true, 10, 3, 3, 0.1, 0.2, true, ""}},
    {"diploid long allele numbers", {true, 12, 4, 3, 0.1, 0.1, false, "600000000000"}},
    {"diploid monomorphic", {true, 8, 3, 1, 0.1, 0.0, false, ""}},
    {"diploid one locus", {true, 9, 1, 3, 0.1, 0.2, false, ""}},
    {"diploid one isolate", {true, 1, 3, 3, 0.1, 0.0, false, ""}},
    {"diploid two isolates", {true, 2, 3, 2, 0.2, 0.0, false, ""}},
    {"diploid 70 isolates", {true, 70, 4, 3, 0.05, 0.1, false, ""}},
};

const RunSettings kSettings[] = {
    {false, false, false, kMissing_Free, 5}, {false, false, true, kMissing_Free, 4},
    {false, false, true, kMissing_Fixed, 4}, {true, false, false, kMissing_Free, 3},
    {false, true, true, kMissing_Fixed, 3},  {false, false, false, kMissing_Free, 0},
};

}  // namespace

TEST(FastStatsTest, FastAndPlainWriteTheSameFiles) {
  for (const ShapeCase& theCase : kShapes) {
    for (unsigned int theSeed = 1; theSeed <= 6; ++theSeed) {
      SCOPED_TRACE(std::string(theCase.mName) + ", seed " + std::to_string(theSeed));
      const std::string theData = MakeData(theSeed, theCase.mShape);
      for (const RunSettings& theSettings : kSettings) {
        // An exclusion that would leave nothing is refused by the model; the
        // data stay whole then, which is still a valid case.
        ExpectSameFiles(theData, theSettings, theSeed);
      }
    }
  }
}

// Hand-made cases at the edges of the grouping: a row with missing cells that
// matches two different leaders, and chains where matching is not transitive.
TEST(FastStatsTest, GroupingOfRowsWithMissingCells) {
  const char* const kCases[] = {
      "1\t?\n?\t2\n1\t2\n1\t3\n2\t2\n",
      "?\t?\n1\t1\n2\t2\n1\t1\n?\t2\n",
      "1/?\t2/2\n1/2\t2/?\n2/1\t?/?\n?/?\t3/3\n1/1\t2/2\n",
      "1/1\t2/2\n1/1\t2/2\n1/2\t2/2\n2/1\t2/2\n",
  };
  for (const char* theData : kCases) ExpectSameFiles(theData, RunSettings{}, 7);
}

// The grouping finds the same groups and pairs at distance 0 through the
// bitsets and through the index, on data large enough for the index to
// have several key loci, with rows copied (ties), missing cells and rows
// missing everywhere, observed and shuffled.
TEST(FastStatsTest, GroupingIsTheSameThroughBitsetsAndIndex) {
  const DataShape kGroupingShapes[] = {
      {false, 400, 8, 3, 0.05, 0.3, false, ""},
      {false, 1100, 8, 3, 0.05, 0.3, false, ""},  // bitsets of more than 16 words
      {false, 300, 6, 2, 0.4, 0.2, false, ""},
      {false, 200, 3, 9, 0.02, 0.5, false, ""},
      {true, 300, 6, 3, 0.05, 0.3, false, ""},
      {true, 200, 5, 2, 0.4, 0.2, false, ""},
  };
  for (const DataShape& theShape : kGroupingShapes) {
    for (unsigned int theSeed = 1; theSeed <= 3; ++theSeed) {
      std::string theData = MakeData(theSeed, theShape);
      const std::string theMissingRow = theShape.mIsDiploid ? "?/?\t?/?\t?/?\t?/?\t?/?\t?/?" : "?\t?\t?\t?\t?\t?\t?\t?";
      const std::size_t theFields = static_cast<std::size_t>(theShape.mNumCols) * (theShape.mIsDiploid ? 4 : 2) - 1;
      theData = theMissingRow.substr(0, theFields) + "\n" + theData + theMissingRow.substr(0, theFields) + "\n";
      auto theModel = LoadModel(theData);
      theModel->Rng().SetSeed(theSeed);
      for (int theRound = 0; theRound < 3; ++theRound) {
        SCOPED_TRACE(theData.substr(0, 40) + ", seed " + std::to_string(theSeed) + ", round " +
                     std::to_string(theRound));
        if (theRound > 0) theModel->ShuffleDataset();
        FastStats theBitsets(*theModel);
        FastStats theIndex(*theModel);
        theBitsets.SetRowMatching(FastStats::kRowMatching_Bitsets);
        theIndex.SetRowMatching(FastStats::kRowMatching_Index);
        theBitsets.Update(*theModel);
        theIndex.Update(*theModel);
        EXPECT_EQ(theBitsets.GroupSizes(), theIndex.GroupSizes());
        EXPECT_EQ(theBitsets.NumGroups(), theIndex.NumGroups());
        EXPECT_EQ(theBitsets.MaxGroupSize(), theIndex.MaxGroupSize());
        EXPECT_EQ(theBitsets.NumMatchingPairs(), theIndex.NumMatchingPairs());
      }
    }
  }
}
