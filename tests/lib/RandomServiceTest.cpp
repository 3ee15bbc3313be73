#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "RandomService.h"

namespace {

TEST(RandomServiceTest, MinimalStandardCheckValue) {
  yarl::RandomService theRng;
  theRng.SetSeed(1);
  const double theFirst = theRng.Uniform();
  EXPECT_EQ(theRng.GetState(), 16807);
  EXPECT_DOUBLE_EQ(theFirst, 16807.0 / 2147483647.0);
  for (int i = 1; i < 10000; ++i) theRng.Uniform();
  EXPECT_EQ(theRng.GetState(), 1043618065);
}

TEST(RandomServiceTest, SeedsMapIntoTheValidRange) {
  struct SeedCase {
    long seed;
    long state;
  };
  const SeedCase kCases[] = {
      {0, 1}, {1, 1}, {-2, 2147483646}, {-1, 2147483646}, {2147483647, 2147483646}, {2147483646, 2147483646},
  };
  for (const SeedCase& theCase : kCases) {
    yarl::RandomService theRng;
    theRng.SetSeed(theCase.seed);
    EXPECT_EQ(theRng.GetState(), theCase.state) << theCase.seed;
    // The generator never reaches the fixed point: fractions stay below 1.
    EXPECT_LT(theRng.Uniform(), 1.0) << theCase.seed;
  }
}

TEST(RandomServiceTest, ConstructedStateIsValid) {
  const yarl::RandomService theRng;
  EXPECT_GE(theRng.GetState(), 1);
  EXPECT_LE(theRng.GetState(), 2147483646);
}

TEST(RandomServiceTest, UniformRanges) {
  yarl::RandomService theRng;
  theRng.SetSeed(12345);
  bool isSeen[7] = {};
  for (int i = 0; i < 2000; ++i) {
    const double theFraction = theRng.Uniform();
    EXPECT_GT(theFraction, 0.0);
    EXPECT_LT(theFraction, 1.0);
    EXPECT_EQ(theRng.Uniform(1), 0);
    EXPECT_EQ(theRng.UniformWhole(5, 5), 5);
    const long theChoice = theRng.UniformWhole(7);
    ASSERT_GE(theChoice, 0);
    ASSERT_LT(theChoice, 7);
    isSeen[theChoice] = true;
    const long theRanged = theRng.Uniform(-3, 3);
    EXPECT_GE(theRanged, -3);
    EXPECT_LE(theRanged, 3);
  }
  for (const bool isValueSeen : isSeen) EXPECT_TRUE(isValueSeen);
}

TEST(RandomServiceTest, SameSeedSameSequence) {
  yarl::RandomService theFirst;
  yarl::RandomService theSecond;
  theFirst.SetSeed(99);
  theSecond.SetSeed(99);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(theFirst.UniformWhole(1000), theSecond.Uniform(1000));
}

TEST(RandomServiceDeathTest, ReversedRangeFailsTheAssertion) {
  yarl::RandomService theRng;
  EXPECT_DEATH(theRng.Uniform(3, 2), "iFloor <= iCeiling");
}

}  // namespace

namespace {

// Skipping k draws lands on the state that k draws reach, from ordinary
// states and from the largest one (whose products need all 62 bits).
TEST(RandomServiceTest, SkipEqualsDrawing) {
  for (const long theSeed : {1L, 4711L, 2147483646L, 123456789L}) {
    for (const std::uint64_t theDraws : {0ULL, 1ULL, 2ULL, 3ULL, 1000ULL, 65537ULL}) {
      yarl::RandomService theDrawn;
      theDrawn.SetSeed(theSeed);
      for (std::uint64_t i = 0; i < theDraws; ++i) theDrawn.Uniform();
      yarl::RandomService theSkipped;
      theSkipped.SetSeed(theSeed);
      theSkipped.Skip(theDraws);
      EXPECT_EQ(theSkipped.GetState(), theDrawn.GetState()) << theSeed << " " << theDraws;
    }
  }
  // The generator's period is 2^31 - 2: skipping it changes nothing.
  yarl::RandomService theRng;
  theRng.SetSeed(99);
  theRng.Skip(2147483646ULL);
  EXPECT_EQ(theRng.GetState(), 99);
}

}  // namespace

namespace {

// A generator that draws its own way: every fraction is one half.
class HalfGenerator : public yarl::RandomService {
 private:
  double Generate() override { return 0.5; }
};

// A batch of draws is the draws made one at a time, from the same state to
// the same state, for this generator and for one that draws its own way.
TEST(RandomServiceTest, BatchOfDrawsEqualsSingleDraws) {
  for (const long theSeed : {1L, 4711L, 2147483646L}) {
    // Small and large ranges, and a floor below zero.
    for (const auto& [theFloor, theCeiling] : {std::pair{0L, 0L}, std::pair{3L, 9L}, std::pair{100L, 2099L},
                                               std::pair{0L, 1048575L}, std::pair{-7L, 1048569L},
                                               std::pair{1L, 2000000000L}}) {
      yarl::RandomService theSingle;
      yarl::RandomService theBatch;
      theSingle.SetSeed(theSeed);
      theBatch.SetSeed(theSeed);
      // Even and odd counts, fewer than the eight draws made side by side, one and none.
      for (const std::size_t theCount : {500U, 37U, 3U, 1U, 0U}) {
        std::vector<int> theDraws;
        theBatch.UniformWholes(theFloor, theCeiling, theCount, theDraws);
        ASSERT_EQ(theDraws.size(), theCount);
        for (const int theDraw : theDraws) EXPECT_EQ(theDraw, theSingle.UniformWhole(theFloor, theCeiling));
        EXPECT_EQ(theBatch.GetState(), theSingle.GetState());
      }
    }
  }
  HalfGenerator theHalves;
  std::vector<int> theDraws;
  theHalves.UniformWholes(0, 9, 3, theDraws);
  EXPECT_EQ(theDraws, (std::vector<int>{5, 5, 5}));
}

// A batch of eight draws (one round of the states drawn side by side)
// starting at each state where choices x state / (2^31 - 1) comes nearest to
// a whole number, from above and from below, for ranges up to the largest a
// batch draws side by side: each draw is the one made alone.
TEST(RandomServiceTest, BatchDrawsNearWholeNumbersEqualSingleDraws) {
  constexpr std::int64_t kModulus = 2147483647;
  for (const std::int64_t theChoices : {1000003LL, 1073741824LL, 2147483646LL}) {
    for (std::int64_t k = 1; k < 2000; ++k) {
      const std::int64_t theAbove = (k * kModulus + theChoices - 1) / theChoices;
      for (const std::int64_t theState : {theAbove - 1, theAbove}) {
        yarl::RandomService theSingle;
        yarl::RandomService theBatch;
        for (yarl::RandomService* theRng : {&theSingle, &theBatch}) {
          // The state before theState: the period is 2^31 - 2.
          theRng->SetSeed(static_cast<long>(theState));
          theRng->Skip(2147483645ULL);
        }
        std::vector<int> theDraws;
        theBatch.UniformWholes(0, static_cast<long>(theChoices - 1), 8, theDraws);
        for (const int theDraw : theDraws) {
          ASSERT_EQ(theDraw, theSingle.UniformWhole(0, static_cast<long>(theChoices - 1)))
              << theChoices << " " << theState;
        }
      }
    }
  }
}

}  // namespace
