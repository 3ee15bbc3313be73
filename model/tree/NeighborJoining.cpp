#include "tree/NeighborJoining.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "Assert.h"

namespace {

// The smallest c d_ij - (r_i + r_j) of row i over the slots iFrom .. iTo - 1.
// Four running minima let the loop proceed without waiting on each compare.
double RowMinimum(const double* iRow, const double* iSums, double iSumI, double c, std::size_t iFrom, std::size_t iTo) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  double m0 = kInf;
  double m1 = kInf;
  double m2 = kInf;
  double m3 = kInf;
  std::size_t j = iFrom;
  for (; j + 4 <= iTo; j += 4) {
    const double q0 = c * iRow[j] - (iSumI + iSums[j]);
    const double q1 = c * iRow[j + 1] - (iSumI + iSums[j + 1]);
    const double q2 = c * iRow[j + 2] - (iSumI + iSums[j + 2]);
    const double q3 = c * iRow[j + 3] - (iSumI + iSums[j + 3]);
    m0 = q0 < m0 ? q0 : m0;
    m1 = q1 < m1 ? q1 : m1;
    m2 = q2 < m2 ? q2 : m2;
    m3 = q3 < m3 ? q3 : m3;
  }
  for (; j < iTo; ++j) {
    const double q = c * iRow[j] - (iSumI + iSums[j]);
    m0 = q < m0 ? q : m0;
  }
  return std::min(std::min(m0, m1), std::min(m2, m3));
}

}  // namespace

PhyloTree NeighborJoiningTree(const DistanceMatrix& iDistances, bool iNoNegative) {
  const std::size_t n = iDistances.mSize;
  YARL_ASSERT(n >= 3);
  PhyloTree theTree = PhyloTree::Tips(n);
  // The clusters in slots 0 .. m - 1; a cluster joined away leaves its slot to the last one.
  std::vector<double> d = iDistances.mValues;
  std::vector<double> r(n, 0.0);
  std::vector<std::size_t> theKey(n);  // the cluster's first unit
  std::vector<int> theNode(n);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) r[i] += d[i * n + j];
    theKey[i] = i;
    theNode[i] = static_cast<int>(i);
  }
  // A lower bound of the distances in each row right of the diagonal: with
  // the largest row sum, it bounds the row's Q from below, and rows whose
  // bound exceeds the best Q found are not read. Rounding is monotone, so the
  // bound holds for the computed Q too.
  std::vector<double> theBound(n);
  const auto theExactBound = [&](std::size_t i, std::size_t m) {
    double theMin = std::numeric_limits<double>::infinity();
    for (std::size_t j = i + 1; j < m; ++j) theMin = std::min(theMin, d[i * n + j]);
    theBound[i] = theMin;
  };
  for (std::size_t i = 0; i < n; ++i) theExactBound(i, n);
  std::vector<double> theLows;  // per row, the bound of its Q
  std::size_t m = n;
  while (m > 2) {
    const double c = static_cast<double>(m - 2);
    const double theLargestSum = *std::max_element(r.begin(), r.begin() + static_cast<long>(m));
    // The row of the smallest bound first, for a good Q to compare the others with.
    theLows.resize(m);
    std::size_t theFirstRow = 0;
    for (std::size_t i = 0; i + 1 < m; ++i) {
      theLows[i] = c * theBound[i] - (r[i] + theLargestSum);
      if (theLows[i] < theLows[theFirstRow]) theFirstRow = i;
    }
    double theBest = std::numeric_limits<double>::infinity();
    std::pair<std::size_t, std::size_t> theBestKeys{n, n};
    std::size_t a = 0;
    std::size_t b = 1;
    for (std::size_t theStep = 0; theStep < m; ++theStep) {
      const std::size_t i = theStep == 0 ? theFirstRow : theStep - 1;
      if ((theStep > 0 && i == theFirstRow) || i + 1 >= m || theLows[i] > theBest) continue;
      const double* theRow = &d[i * n];
      const double theRowMin = RowMinimum(theRow, r.data(), r[i], c, i + 1, m);
      if (theRowMin > theBest) continue;
      for (std::size_t j = i + 1; j < m; ++j) {
        const double q = c * theRow[j] - (r[i] + r[j]);
        if (q != theRowMin) continue;
        const std::pair<std::size_t, std::size_t> theKeys = std::minmax(theKey[i], theKey[j]);
        if (q < theBest || theKeys < theBestKeys) {
          theBest = q;
          theBestKeys = theKeys;
          a = i;
          b = j;
        }
      }
    }
    const double dab = d[a * n + b];
    double va = dab / 2 + (r[a] - r[b]) / (2 * c);
    double vb = dab - va;
    if (iNoNegative) {
      if (va < 0) {
        vb += va;
        va = 0;
      }
      if (vb < 0) {
        va = std::max(0.0, va + vb);
        vb = 0;
      }
    }
    const int theJoined = theTree.Join(theNode[a], va, theNode[b], vb);
    // The joined cluster takes slot a.
    double theSum = 0.0;
    for (std::size_t k = 0; k < m; ++k) {
      if (k == a || k == b) continue;
      const double dak = d[a * n + k];
      const double dbk = d[b * n + k];
      const double duk = (dak + dbk - dab) / 2;
      r[k] += duk - dak - dbk;
      d[a * n + k] = duk;
      d[k * n + a] = duk;
      theSum += duk;
      if (k < a) theBound[k] = std::min(theBound[k], duk);
    }
    r[a] = theSum;
    theKey[a] = std::min(theKey[a], theKey[b]);
    theNode[a] = theJoined;
    // The last cluster moves into slot b.
    const std::size_t theLast = m - 1;
    if (b != theLast) {
      for (std::size_t k = 0; k < m; ++k) d[b * n + k] = d[theLast * n + k];
      for (std::size_t k = 0; k < m; ++k) d[k * n + b] = d[k * n + theLast];
      d[b * n + b] = 0.0;
      r[b] = r[theLast];
      theKey[b] = theKey[theLast];
      theNode[b] = theNode[theLast];
    }
    --m;
    // Slot b now holds the last cluster (its row right of the diagonal is new), slot a the joined one;
    // a row above b gains the moved cluster's distance.
    for (std::size_t k = 0; k < b && b < m; ++k) theBound[k] = std::min(theBound[k], d[k * n + b]);
    theExactBound(a, m);
    if (b < m) theExactBound(b, m);
  }
  // The last two clusters: the one joined last takes the other as a third child.
  double theLength = d[1];
  if (iNoNegative) theLength = std::max(0.0, theLength);
  const bool isFirstTip = theTree.IsTip(theNode[0]);
  const int theRoot = isFirstTip ? theNode[1] : theNode[0];
  theTree.Attach(theRoot, isFirstTip ? theNode[0] : theNode[1], theLength);
  theTree.mRoot = theRoot;
  return theTree;
}
