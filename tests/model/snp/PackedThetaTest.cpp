// Theta on the packed store: the word kernel against the plain per-cell
// reference, for the data's own order and shuffled orders, on sizes that
// cross word boundaries and populations whose counts pass a byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "snp/PackedThetaSums.h"
#include "snp/SnpTestData.h"

namespace {

struct ThetaCase {
  int mRows;
  int mCols;
  int mPloidy;
  double mMissing;
  double mMulti;
  std::vector<PopRows> mPops;  // the chosen populations
};

const ThetaCase kCases[] = {
    {7, 63, 2, 0.1, 0.1, {{0, 3}, {3, 7}}},
    {65, 64, 2, 0.05, 0.0, {{0, 20}, {20, 45}, {45, 65}}},
    {67, 65, 1, 0.1, 0.1, {{0, 30}, {40, 67}}},  // rows 30 .. 39 belong to a population left out
    {300, 130, 2, 0.05, 0.1, {{0, 140}, {140, 300}}},  // counts up to 280 copies
    {300, 129, 1, 0.3, 0.0, {{0, 290}, {290, 300}}},
    {20, 70, 2, 0.9, 0.0, {{0, 10}, {10, 20}}},  // most loci unusable
};

void ExpectSameSums(const ThetaSums& iKernel, const ThetaSums& iPlain, const char* iWhat) {
  EXPECT_EQ(iKernel.mSumQ2, iPlain.mSumQ2) << iWhat;
  EXPECT_EQ(iKernel.mSumQ3, iPlain.mSumQ3) << iWhat;
  EXPECT_EQ(iKernel.mNumLociUsed, iPlain.mNumLociUsed) << iWhat;
  EXPECT_EQ(iKernel.mUnusableLoci, iPlain.mUnusableLoci) << iWhat;
}

TEST(PackedThetaTest, KernelEqualsThePlainSums) {
  unsigned int theSeed = 1;
  for (const ThetaCase& theCase : kCases) {
    SCOPED_TRACE(testing::Message() << theCase.mRows << " x " << theCase.mCols << " ploidy " << theCase.mPloidy);
    SnpTableShape theShape;
    theShape.mNumRows = theCase.mRows;
    theShape.mNumCols = theCase.mCols;
    theShape.mPloidy = theCase.mPloidy;
    theShape.mMissingRate = theCase.mMissing;
    theShape.mMultiRate = theCase.mMulti;
    theShape.mSeed = theSeed++;
    const PackedGenotypes theData = PackAlleles(theShape);
    PackedThetaSums theKernel(theData, theCase.mPops);
    std::vector<std::uint32_t> theOrder(theData.NumSamples());
    std::iota(theOrder.begin(), theOrder.end(), std::uint32_t{0});
    const auto thePlain = [&] {
      return PlainPackedThetaSums(theData, theCase.mPops, [&](std::size_t) { return theOrder.data(); });
    };
    ExpectSameSums(theKernel.Sums(theOrder), thePlain(), "observed");
    EXPECT_GT(thePlain().mNumLociUsed, 0u);
    // Isolates moved among the chosen populations only.
    std::vector<std::uint32_t> thePool;
    for (const auto& [theFirst, theEnd] : theCase.mPops) {
      for (std::size_t r = theFirst; r < theEnd; ++r) thePool.push_back(static_cast<std::uint32_t>(r));
    }
    std::mt19937 theGen(theSeed);
    for (int i = 0; i < 3; ++i) {
      std::vector<std::uint32_t> theShuffled = thePool;
      std::shuffle(theShuffled.begin(), theShuffled.end(), theGen);
      for (std::size_t j = 0; j < thePool.size(); ++j) theOrder[thePool[j]] = theShuffled[j];
      ExpectSameSums(theKernel.Sums(theOrder), thePlain(), "shuffled");
    }
  }
}

}  // namespace
