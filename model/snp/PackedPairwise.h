// The pairwise file on packed data: rBarD of every pair of sites alone, as
// the text table's computation writes it. A pair needs, over the pairs of
// isolates a < b, the sum of d_i(a,b)·d_j(a,b) (the sums of d_i and d_i²
// are the site's own). Each site's isolates are held as one bit row per
// cell class (64 isolates a word), so the isolates of class x at site i and
// y at site j are a popcount of two rows ANDed, N(x,y), and
//   Σ d_i d_j = Σ over class pairs x < x' of i and y < y' of j of
//               D_i(x,x') D_j(y,y') (N(x,y) N(x',y') + N(x,y') N(x',y)),
// the classes at distance 0 from every other left out: O(n / 64) word
// operations per pair of classes, so O(L² n / 64) for the file's row.
// Beside it the plain sum over pairs of isolates, cell by cell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <vector>

#include "snp/PackedGenotypes.h"

// The pairwise file costs what PrCompat does, a few words of isolates for
// every pair of sites in every dataset, and is held to the same limit
// (IsPrCompatAffordable); it also writes a value a pair in every dataset
// and keeps numbers of every pair, so it takes at most this many values (a
// file of about 250 MB with its column heads, 170 MB of memory for the
// observed data, about 13 bytes a pair for each replicate in flight).
inline constexpr double kMaxPairwiseValues = 1e7;
bool IsPairwiseAffordable(std::size_t iNumSamples, std::size_t iNumSites, std::size_t iNumDatasets);
// The most sites the pairwise file takes at iNumSamples isolates and
// iNumDatasets datasets (the data and their randomisations).
std::size_t MaxPairwiseSites(std::size_t iNumSamples, std::size_t iNumDatasets);

// Each site's classes as bit rows over the isolates, with its sums.
class PackedSiteRows {
 public:
  explicit PackedSiteRows(const PackedGenotypes& iData);

  // Σ over pairs of isolates of d_k and of d_k².
  std::uint64_t LocusSum(std::size_t k) const { return mSites[k].mSum; }
  std::uint64_t LocusSumSq(std::size_t k) const { return mSites[k].mSumSq; }
  // Σ over pairs of isolates of d_i·d_j.
  std::uint64_t CrossSum(std::size_t i, std::size_t j) const;

 private:
  // Two classes of a site at distance mDistance > 0 (class numbers within the site).
  struct Step {
    std::uint32_t mX = 0;
    std::uint32_t mY = 0;
    std::uint64_t mDistance = 0;
  };
  struct Site {
    std::size_t mFirstRow = 0;  // its classes' rows start at row mFirstRow of mRows
    std::size_t mNumClasses = 0;
    std::vector<Step> mSteps;
    std::uint64_t mSum = 0;
    std::uint64_t mSumSq = 0;
  };
  const std::uint64_t* Row(const Site& iSite, std::size_t c) const {
    return mRows.data() + (iSite.mFirstRow + c) * mNumWords;
  }
  std::size_t mNumWords = 0;
  std::vector<Site> mSites;
  std::vector<std::uint64_t> mRows;
};

// The same sum, pair of isolates by pair, cell by cell, for the tests.
std::uint64_t CrossSumPlainly(const PackedGenotypes& iData, std::size_t i, std::size_t j);

// Writes the cells of one dataset's row of the pairwise file (every pair of
// sites in order, each followed by a tab) and a newline, formatted as
// oStream is; iVarDist holds the sites' variances of the distance. For the
// observed data the values are kept in ioRVals; for a replicate, oHits
// is 1 for the pairs reaching them, else 0. The first sites of the pairs are spread
// over iNumJobs threads; the row does not depend on their number.
void WritePackedPairsRow(const PackedGenotypes& iData, const std::vector<double>& iVarDist, unsigned int iNumJobs,
                         std::ostream& oStream, std::vector<double>& ioRVals, std::vector<char>& oHits,
                         bool iIsObserved);
