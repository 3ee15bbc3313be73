#include "tree/Upgma.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "Assert.h"

namespace {

// The clusters still to be joined, in slots 0 .. mNum - 1 of a square matrix;
// a cluster joined away leaves its slot to the last one.
class Clusters {
 public:
  explicit Clusters(const DistanceMatrix& iDistances)
      : mStride(iDistances.mSize), mNum(iDistances.mSize), mDist(iDistances.mValues), mSize(mNum, 1),
        mHeight(mNum, 0.0), mKey(mNum), mNode(mNum), mNearest(mNum, 0) {
    for (std::size_t i = 0; i < mNum; ++i) {
      mKey[i] = i;
      mNode[i] = static_cast<int>(i);
    }
    for (std::size_t i = 0; i < mNum; ++i) FindNearest(i);
  }

  std::size_t Num() const { return mNum; }

  // Joins the closest pair and returns nothing; the tree gains its node.
  void JoinClosest(PhyloTree& ioTree) {
    std::size_t a = 0;
    for (std::size_t i = 1; i < mNum; ++i) {
      if (IsCloser(i, mNearest[i], a, mNearest[a])) a = i;
    }
    std::size_t b = mNearest[a];
    if (b < a) std::swap(a, b);
    const double theHeight = At(a, b) / 2;
    const int theNode =
        ioTree.Join(mNode[a], theHeight - mHeight[a], mNode[b], theHeight - mHeight[b]);
    // Rows whose nearest was a or b look again once the matrix is updated.
    // A row still as close to the joined cluster as it was to its part keeps it
    // as nearest: the joined cluster's first unit is no later than the part's.
    std::vector<char> isStale(mNum, 0);
    std::vector<double> theOldNearest(mNum, 0.0);
    for (std::size_t k = 0; k < mNum; ++k) {
      isStale[k] = mNearest[k] == a || mNearest[k] == b;
      if (isStale[k]) theOldNearest[k] = At(k, mNearest[k]);
    }
    const double theSizeA = mSize[a];
    const double theSizeB = mSize[b];
    for (std::size_t k = 0; k < mNum; ++k) {
      if (k == a || k == b) continue;
      const double theMean = (theSizeA * At(a, k) + theSizeB * At(b, k)) / (theSizeA + theSizeB);
      Set(a, k, theMean);
    }
    mSize[a] += mSize[b];
    mHeight[a] = theHeight;
    mKey[a] = std::min(mKey[a], mKey[b]);
    mNode[a] = theNode;
    // The last cluster moves into b's slot.
    const std::size_t theLast = mNum - 1;
    if (b != theLast) {
      for (std::size_t k = 0; k < mNum; ++k) Set(b, k, At(theLast, k));
      Set(b, b, 0.0);
      mSize[b] = mSize[theLast];
      mHeight[b] = mHeight[theLast];
      mKey[b] = mKey[theLast];
      mNode[b] = mNode[theLast];
      mNearest[b] = mNearest[theLast];
      isStale[b] = isStale[theLast];
      theOldNearest[b] = theOldNearest[theLast];
    }
    --mNum;
    for (std::size_t k = 0; k < mNum; ++k) {
      if (mNearest[k] == theLast) mNearest[k] = b;
    }
    for (std::size_t k = 0; k < mNum; ++k) {
      if (k == a) continue;
      if (isStale[k] && At(k, a) == theOldNearest[k]) {
        mNearest[k] = a;
      } else if (isStale[k]) {
        FindNearest(k);
      } else if (IsCloser(k, a, k, mNearest[k])) {
        mNearest[k] = a;
      }
    }
    if (mNum > 1) FindNearest(a);
  }

  int LastNode() const { return mNode[0]; }

 private:
  double At(std::size_t i, std::size_t j) const { return mDist[i * mStride + j]; }
  void Set(std::size_t i, std::size_t j, double iValue) {
    mDist[i * mStride + j] = iValue;
    mDist[j * mStride + i] = iValue;
  }
  // The pair (i, j) comes before (k, l): a smaller distance, or an equal one
  // and lower indices.
  bool IsCloser(std::size_t i, std::size_t j, std::size_t k, std::size_t l) const {
    const double d1 = At(i, j);
    const double d2 = At(k, l);
    if (d1 != d2) return d1 < d2;
    return std::minmax(mKey[i], mKey[j]) < std::minmax(mKey[k], mKey[l]);
  }
  // The smallest distance of row i first, in a plain loop; then, of the
  // clusters at that distance, the one making the lowest pair.
  void FindNearest(std::size_t i) {
    const double* theRow = &mDist[i * mStride];
    double theMin = std::numeric_limits<double>::infinity();
    for (std::size_t j = 0; j < i; ++j) theMin = theRow[j] < theMin ? theRow[j] : theMin;
    for (std::size_t j = i + 1; j < mNum; ++j) theMin = theRow[j] < theMin ? theRow[j] : theMin;
    std::size_t theBest = mNum;
    for (std::size_t j = 0; j < mNum; ++j) {
      if (j == i || theRow[j] != theMin) continue;
      if (theBest == mNum || IsCloser(i, j, i, theBest)) theBest = j;
    }
    YARL_ASSERT(theBest < mNum);
    mNearest[i] = theBest;
  }

  std::size_t mStride;
  std::size_t mNum;
  std::vector<double> mDist;  // mStride x mStride; slots below mNum in use
  std::vector<std::size_t> mSize;     // units in the cluster
  std::vector<double> mHeight;        // of its node above the tips
  std::vector<std::size_t> mKey;      // its first unit in data order
  std::vector<int> mNode;             // its node in the tree
  std::vector<std::size_t> mNearest;  // the slot of its closest cluster
};

}  // namespace

PhyloTree UpgmaTree(const DistanceMatrix& iDistances) {
  YARL_ASSERT(iDistances.mSize >= 2);
  PhyloTree theTree = PhyloTree::Tips(iDistances.mSize);
  Clusters theClusters(iDistances);
  while (theClusters.Num() > 1) theClusters.JoinClosest(theTree);
  theTree.mRoot = theClusters.LastNode();
  return theTree;
}
