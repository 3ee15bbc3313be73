#include "clones/LinkageClustering.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>

#include "Assert.h"

namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();

// A candidate merge in the heap of cluster i: the linkage distance to
// cluster mOther (> i) when it was pushed. It is stale once mOther is gone
// or the linkage has changed since.
struct Candidate {
  double mDistance;
  std::uint32_t mOther;
};

// Min-heap order: the smaller distance, then the earlier cluster.
struct IsLater {
  bool operator()(const Candidate& a, const Candidate& b) const {
    return a.mDistance != b.mDistance ? a.mDistance > b.mDistance : a.mOther > b.mOther;
  }
};

// The working state: for each cluster, named by its first unit, its size and
// its row of the matrix. The matrix holds the linkage distance, or for the
// average neighbour the sum of the distances over the pairs of members, so
// that the mean is computed afresh from exact sums.
class Agglomeration {
 public:
  Agglomeration(const DistanceMatrix& iDistances, Linkage iLinkage)
      : n(iDistances.mSize), mLinkage(iLinkage), mValues(iDistances.mValues), mSizes(n, 1), mIsActive(n, true),
        mHeaps(n) {
    for (double& theValue : mValues) {
      if (std::isnan(theValue)) theValue = kNever;
    }
    for (std::size_t i = 0; i < n; ++i) {
      mHeaps[i].reserve(n - i - 1);
      for (std::size_t k = i + 1; k < n; ++k) mHeaps[i].push_back({mValues[i * n + k], static_cast<std::uint32_t>(k)});
      std::make_heap(mHeaps[i].begin(), mHeaps[i].end(), IsLater());
    }
  }

  // The next merge, or none when every remaining pair is undefined.
  std::optional<ClusterMerge> Next() {
    std::optional<ClusterMerge> theBest;
    for (std::size_t i = 0; i < n; ++i) {
      if (!mIsActive[i]) continue;
      const std::optional<Candidate> theTop = CleanTop(i);
      if (!theTop || theTop->mDistance == kNever) continue;
      // Scanning i upwards, a strictly smaller distance is needed to replace
      // the best: ties keep the earlier first cluster.
      if (!theBest || theTop->mDistance < theBest->mDistance) theBest = ClusterMerge{i, theTop->mOther, theTop->mDistance};
    }
    return theBest;
  }

  // Merges cluster j into cluster i (i < j) and updates the linkages.
  void Merge(std::size_t i, std::size_t j) {
    mIsActive[j] = false;
    std::vector<Candidate>().swap(mHeaps[j]);
    for (std::size_t k = 0; k < n; ++k) {
      if (!mIsActive[k] || k == i) continue;
      const double theIk = mValues[i * n + k];
      const double theJk = mValues[j * n + k];
      const double theNew = mLinkage == Linkage::kFarthest  ? std::max(theIk, theJk)
                            : mLinkage == Linkage::kNearest ? std::min(theIk, theJk)
                                                            : theIk + theJk;
      mValues[i * n + k] = theNew;
      mValues[k * n + i] = theNew;
    }
    mSizes[i] += mSizes[j];
    // Every candidate of i's own heap is stale now: it is built afresh, and
    // the clusters before i get one new candidate each.
    std::vector<Candidate>& theOwn = mHeaps[i];
    theOwn.clear();
    for (std::size_t k = 0; k < n; ++k) {
      if (!mIsActive[k] || k == i) continue;
      if (k > i) {
        theOwn.push_back({Link(i, k), static_cast<std::uint32_t>(k)});
      } else {
        mHeaps[k].push_back({Link(k, i), static_cast<std::uint32_t>(i)});
        std::push_heap(mHeaps[k].begin(), mHeaps[k].end(), IsLater());
      }
    }
    std::make_heap(theOwn.begin(), theOwn.end(), IsLater());
  }

 private:
  double Link(std::size_t i, std::size_t k) const {
    const double theValue = mValues[i * n + k];
    if (mLinkage != Linkage::kAverage) return theValue;
    return theValue / (static_cast<double>(mSizes[i]) * static_cast<double>(mSizes[k]));
  }

  // The top of cluster i's heap once the stale candidates are dropped.
  std::optional<Candidate> CleanTop(std::size_t i) {
    std::vector<Candidate>& theHeap = mHeaps[i];
    while (!theHeap.empty()) {
      const Candidate& theTop = theHeap.front();
      if (mIsActive[theTop.mOther] && Link(i, theTop.mOther) == theTop.mDistance) return theTop;
      std::pop_heap(theHeap.begin(), theHeap.end(), IsLater());
      theHeap.pop_back();
    }
    return std::nullopt;
  }

  std::size_t n;
  Linkage mLinkage;
  std::vector<double> mValues;  // n * n, rows of inactive clusters unused
  std::vector<std::size_t> mSizes;
  std::vector<bool> mIsActive;
  std::vector<std::vector<Candidate>> mHeaps;  // heap i: candidates (i, k) with k > i
};

}  // namespace

const char* LinkageKeyword(Linkage iLinkage) {
  switch (iLinkage) {
    case Linkage::kFarthest: return "farthest";
    case Linkage::kAverage: return "average";
    case Linkage::kNearest: return "nearest";
  }
  YARL_ASSERT(false);
  return "";
}

std::optional<Linkage> LinkageFromKeyword(std::string_view iKeyword) {
  for (const Linkage theLinkage : kLinkages) {
    if (iKeyword == LinkageKeyword(theLinkage)) return theLinkage;
  }
  return std::nullopt;
}

Dendrogram ClusterByLinkage(const DistanceMatrix& iDistances, Linkage iLinkage) {
  YARL_ASSERT(iDistances.mValues.size() == iDistances.mSize * iDistances.mSize);
  YARL_ASSERT(iDistances.mSize < std::numeric_limits<std::uint32_t>::max());
  Dendrogram theDendrogram;
  theDendrogram.mNumUnits = iDistances.mSize;
  if (iDistances.mSize < 2) return theDendrogram;
  Agglomeration theClusters(iDistances, iLinkage);
  while (const std::optional<ClusterMerge> theMerge = theClusters.Next()) {
    theClusters.Merge(theMerge->mFirst, theMerge->mSecond);
    theDendrogram.mMerges.push_back(*theMerge);
  }
  return theDendrogram;
}

std::vector<std::size_t> CutDendrogram(const Dendrogram& iDendrogram, double iThreshold) {
  // Each unit points to the first unit of its cluster; a merge repoints
  // the second cluster's units.
  std::vector<std::size_t> theRoot(iDendrogram.mNumUnits);
  std::iota(theRoot.begin(), theRoot.end(), std::size_t{0});
  for (const ClusterMerge& theMerge : iDendrogram.mMerges) {
    if (!(theMerge.mDistance <= iThreshold)) break;
    for (std::size_t& theUnitRoot : theRoot) {
      if (theUnitRoot == theMerge.mSecond) theUnitRoot = theMerge.mFirst;
    }
  }
  // The roots are the clusters' first units, so numbering them in unit
  // order numbers the clusters by their first units.
  std::vector<std::size_t> theNumber(iDendrogram.mNumUnits, 0);
  std::size_t theNext = 0;
  for (std::size_t u = 0; u < theRoot.size(); ++u) {
    if (theRoot[u] == u) theNumber[u] = theNext++;
  }
  std::vector<std::size_t> theClusters(iDendrogram.mNumUnits);
  for (std::size_t u = 0; u < theRoot.size(); ++u) theClusters[u] = theNumber[theRoot[u]];
  return theClusters;
}

std::vector<double> MergeDistances(const Dendrogram& iDendrogram) {
  std::vector<double> theDistances;
  for (const ClusterMerge& theMerge : iDendrogram.mMerges) theDistances.push_back(theMerge.mDistance);
  std::sort(theDistances.begin(), theDistances.end());
  return theDistances;
}

double SuggestedThreshold(const std::vector<double>& iMerges) {
  if (iMerges.empty()) return std::numeric_limits<double>::quiet_NaN();
  const std::size_t theHalf = (iMerges.size() + 1) / 2;
  double theLow = 0.0;
  double theWidest = iMerges[0];
  for (std::size_t m = 1; m < theHalf; ++m) {
    if (iMerges[m] - iMerges[m - 1] > theWidest) {
      theWidest = iMerges[m] - iMerges[m - 1];
      theLow = iMerges[m - 1];
    }
  }
  return theLow + theWidest / 2.0;
}
