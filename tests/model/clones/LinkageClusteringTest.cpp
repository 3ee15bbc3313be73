#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ModelFixtures.h"
#include "clones/LinkageClustering.h"
#include "clones/Lineages.h"
#include "data/TessarinModel.h"

namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();

// The textbook agglomeration, written from the definitions: every step
// recomputes the linkage of every pair of clusters from the distances of
// their members (the largest, the mean, the smallest; an undefined distance
// counts as infinite), merges the smallest (ties: the pair whose first
// members come first), and stops above the threshold or when nothing finite
// is left. O(n^3) and more, for small n only.
struct Reference {
  std::vector<double> mMerges;         // in the order made
  std::vector<std::size_t> mClusters;  // of each unit, numbered by first unit
};

Reference Agglomerate(const DistanceMatrix& iDistances, Linkage iLinkage, double iThreshold) {
  const std::size_t n = iDistances.mSize;
  std::vector<std::vector<std::size_t>> theClusters;  // members increasing, clusters by first member
  for (std::size_t u = 0; u < n; ++u) theClusters.push_back({u});
  const auto Distance = [&](std::size_t a, std::size_t b) {
    const double d = iDistances.At(a, b);
    return std::isnan(d) ? kNever : d;
  };
  Reference theResult;
  while (theClusters.size() > 1) {
    double theBest = kNever;
    std::size_t theA = 0;
    std::size_t theB = 0;
    for (std::size_t a = 0; a < theClusters.size(); ++a) {
      for (std::size_t b = a + 1; b < theClusters.size(); ++b) {
        double theMax = -kNever;
        double theMin = kNever;
        double theSum = 0.0;
        for (const std::size_t x : theClusters[a]) {
          for (const std::size_t y : theClusters[b]) {
            theMax = std::max(theMax, Distance(x, y));
            theMin = std::min(theMin, Distance(x, y));
            theSum += Distance(x, y);
          }
        }
        const double theMean =
            theSum / (static_cast<double>(theClusters[a].size()) * static_cast<double>(theClusters[b].size()));
        const double theLink = iLinkage == Linkage::kFarthest  ? theMax
                               : iLinkage == Linkage::kNearest ? theMin
                                                               : theMean;
        if (theLink < theBest) {
          theBest = theLink;
          theA = a;
          theB = b;
        }
      }
    }
    if (theBest == kNever || theBest > iThreshold) break;
    theResult.mMerges.push_back(theBest);
    theClusters[theA].insert(theClusters[theA].end(), theClusters[theB].begin(), theClusters[theB].end());
    std::sort(theClusters[theA].begin(), theClusters[theA].end());
    theClusters.erase(theClusters.begin() + static_cast<std::ptrdiff_t>(theB));
  }
  theResult.mClusters.assign(n, 0);
  for (std::size_t c = 0; c < theClusters.size(); ++c) {
    for (const std::size_t u : theClusters[c]) theResult.mClusters[u] = c;
  }
  return theResult;
}

// Clone families: founders at random, each isolate a founder's copy
// changed at a few loci, some cells missing; haploid or diploid.
std::string CloneFamiliesText(unsigned iSeed, int iNumRows, int iNumLoci, bool iIsDiploid, double iMissing) {
  std::mt19937 theRandom(iSeed);
  std::uniform_real_distribution<double> theUnit(0.0, 1.0);
  std::vector<std::vector<int>> theFounders(4, std::vector<int>(static_cast<std::size_t>(iNumLoci) * 2));
  for (auto& theFounder : theFounders) {
    for (int& a : theFounder) a = 1 + static_cast<int>(theRandom() % 4);
  }
  std::ostringstream theText;
  for (int r = 0; r < iNumRows; ++r) {
    const std::vector<int>& theFounder = theFounders[theRandom() % theFounders.size()];
    for (int k = 0; k < iNumLoci; ++k) {
      if (k > 0) theText << '\t';
      const bool isChanged = theUnit(theRandom) < 0.08;
      const bool isMissing = theUnit(theRandom) < iMissing;
      for (int s = 0; s < (iIsDiploid ? 2 : 1); ++s) {
        if (s > 0) theText << '/';
        if (isMissing) {
          theText << '?';
        } else {
          theText << (isChanged ? 1 + static_cast<int>(theRandom() % 4) : theFounder[static_cast<std::size_t>(k * 2 + s)]);
        }
      }
    }
    theText << '\n';
  }
  return theText.str();
}

// Checks the fast clustering against the reference: all merges, and the
// clusters cut at every merge distance and just below it. Means of
// distances that are not whole numbers depend on the order of summing, so
// iIsWhole false leaves the average out.
void ExpectSameAsReference(const DistanceMatrix& iDistances, bool iIsWhole = true) {
  for (const Linkage theLinkage : kLinkages) {
    if (!iIsWhole && theLinkage == Linkage::kAverage) continue;
    SCOPED_TRACE(LinkageKeyword(theLinkage));
    const Dendrogram theDendrogram = ClusterByLinkage(iDistances, theLinkage);
    const Reference theAll = Agglomerate(iDistances, theLinkage, kNever);
    std::vector<double> theMade;
    for (const ClusterMerge& m : theDendrogram.mMerges) theMade.push_back(m.mDistance);
    ASSERT_EQ(theMade, theAll.mMerges);
    std::vector<double> theSorted = theAll.mMerges;
    std::sort(theSorted.begin(), theSorted.end());
    EXPECT_EQ(MergeDistances(theDendrogram), theSorted);
    std::vector<double> theCuts = {0.0};
    for (const double d : theAll.mMerges) {
      theCuts.push_back(d);
      theCuts.push_back(std::nextafter(d, -kNever));
    }
    for (const double theCut : theCuts) {
      SCOPED_TRACE(theCut);
      EXPECT_EQ(CutDendrogram(theDendrogram, theCut), Agglomerate(iDistances, theLinkage, theCut).mClusters);
    }
  }
}

TEST(LinkageClusteringTest, MatchesTheDefinitionsOnCloneFamilies) {
  struct Shape {
    unsigned mSeed;
    int mNumRows;
    int mNumLoci;
    bool mIsDiploid;
    double mMissing;
  };
  const Shape kShapes[] = {
      {1, 30, 8, false, 0.0}, {2, 40, 10, false, 0.05}, {3, 35, 7, true, 0.0}, {4, 45, 9, true, 0.08},
      {5, 12, 3, false, 0.2},  // few loci: many ties
  };
  for (const Shape& s : kShapes) {
    SCOPED_TRACE(s.mSeed);
    const auto theModel = LoadModel(CloneFamiliesText(s.mSeed, s.mNumRows, s.mNumLoci, s.mIsDiploid, s.mMissing));
    const GenotypeGroups theGenotypes = GroupGenotypes(*theModel);
    ASSERT_GT(theGenotypes.mFirstRows.size(), 5u);
    for (const DistanceMethod theMethod : {DistanceMethod::kDiss, DistanceMethod::kNei}) {
      ExpectSameAsReference(GenotypeDistances(*theModel, {theMethod, {}}, theGenotypes.mFirstRows),
                            theMethod == DistanceMethod::kDiss);
    }
  }
}

// Small whole-number distances: ties everywhere; some pairs undefined.
TEST(LinkageClusteringTest, MatchesTheDefinitionsWithTiesAndUndefinedPairs) {
  std::mt19937 theRandom(99);
  for (int theTrial = 0; theTrial < 40; ++theTrial) {
    SCOPED_TRACE(theTrial);
    const std::size_t n = 2 + theRandom() % 14;
    DistanceMatrix theMatrix{n, std::vector<double>(n * n, 0.0)};
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t j = i + 1; j < n; ++j) {
        const unsigned theDraw = theRandom() % 12;
        const double d = theDraw == 0 && theTrial % 2 == 1 ? std::numeric_limits<double>::quiet_NaN() : theDraw % 4;
        theMatrix.mValues[i * n + j] = d;
        theMatrix.mValues[j * n + i] = d;
      }
    }
    ExpectSameAsReference(theMatrix);
  }
}

// Three units in a row, 1 apart: the farthest neighbour merges the first
// pair at 1 and the third at 2, the average at 1.5, the nearest at 1 twice.
TEST(LinkageClusteringTest, ChainOfThree) {
  const DistanceMatrix theChain{3, {0, 1, 2, 1, 0, 1, 2, 1, 0}};
  EXPECT_EQ(MergeDistances(ClusterByLinkage(theChain, Linkage::kFarthest)), (std::vector<double>{1, 2}));
  EXPECT_EQ(MergeDistances(ClusterByLinkage(theChain, Linkage::kAverage)), (std::vector<double>{1, 1.5}));
  EXPECT_EQ(MergeDistances(ClusterByLinkage(theChain, Linkage::kNearest)), (std::vector<double>{1, 1}));
  EXPECT_EQ(CutDendrogram(ClusterByLinkage(theChain, Linkage::kFarthest), 1.0), (std::vector<std::size_t>{0, 0, 1}));
  EXPECT_EQ(CutDendrogram(ClusterByLinkage(theChain, Linkage::kNearest), 1.0), (std::vector<std::size_t>{0, 0, 0}));
  EXPECT_TRUE(ClusterByLinkage(DistanceMatrix{1, {0}}, Linkage::kAverage).mMerges.empty());
}

TEST(LinkageClusteringTest, SuggestedThresholdIsTheMidpointOfTheWidestGapInTheSmallerHalf) {
  struct Case {
    std::vector<double> mMerges;
    double mExpected;
  };
  const Case kCases[] = {
      {{2}, 1.0},                        // the gap from 0 to the only merge
      {{1, 2, 6, 7, 8, 20}, 4.0},        // 2 to 6; the gap to 20 lies in the larger half
      {{3, 4, 5, 6}, 1.5},               // 0 to 3
      {{0, 0, 0, 4, 5, 9}, 0.0},         // merges at 0 only in the smaller half: no gap
      {{1, 3, 5, 6, 30, 31, 32, 33}, 2.0},  // equal gaps: the first
  };
  for (const Case& c : kCases) EXPECT_EQ(SuggestedThreshold(c.mMerges), c.mExpected);
  EXPECT_TRUE(std::isnan(SuggestedThreshold({})));
  EXPECT_EQ(LinkageFromKeyword("average"), Linkage::kAverage);
  EXPECT_FALSE(LinkageFromKeyword("upgma").has_value());
}

}  // namespace
