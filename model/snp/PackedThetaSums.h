// The components of theta on the packed store, for the isolates of the
// chosen populations in some order: position r holds the cells of isolate
// iRowAt[r] (the identity for the observed data, the shuffled order of a
// randomised dataset). Each biallelic word is reduced to per-population
// allele counts of its 64 sites by bit-sliced column sums over the
// population's rows (carry-save adders), O(n L / 64) word operations; the
// multi-allelic sites are counted cell by cell. The counts go through
// AddThetaLocus as the text table's computation sends them, so the sums
// are the same to the bit.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "snp/PackedGenotypes.h"
#include "theta/ThetaSums.h"

// The rows of one chosen population: [first, end).
using PopRows = std::pair<std::size_t, std::size_t>;

class PackedThetaSums {
 public:
  // iPops: the chosen populations, in sorted order, at least one.
  PackedThetaSums(const PackedGenotypes& iData, std::vector<PopRows> iPops);

  // iRowAt has one entry per isolate of the data; only those of the chosen
  // populations are read.
  ThetaSums Sums(std::span<const std::uint32_t> iRowAt);

  // Counts in each of 64 lanes, bit b of every lane's count in slice b.
  struct LaneCounts {
    static constexpr int kMaxSlices = 33;
    std::array<std::uint64_t, kMaxSlices> mSlices{};
    int mNumSlices = 0;

    // Zero, with room for counts up to iMaxCount.
    void Reset(std::size_t iMaxCount);
    // Adds x at weight 2^b: a ripple of carries that stops once none is left.
    void AddAt(int b, std::uint64_t x);
  };

 private:
  // A population's counters and the words waiting for them.
  struct PopAdders {
    LaneCounts mAlt;
    LaneCounts mSize;
    std::array<std::uint64_t, 16> mAltWords{};
    std::array<std::uint64_t, 16> mSizeWords{};
    std::size_t mNumPending = 0;
    std::size_t mMaxCount = 0;
  };

  // The population of each isolate in the order iRowAt: the first iNumPops
  // chosen populations; others, and isolates of none, counted apart.
  void SetPopOfRows(std::span<const std::uint32_t> iRowAt, std::size_t iNumPops);
  // Allele-1 copies and present copies of the populations of SetPopOfRows
  // at the 64 sites of biallelic word w, into mAltCounts / mSizeCounts
  // [pop * 64 + bit].
  void CountWord(std::size_t w);
  // The populations' counts of multi-allelic site k into mLocus, the pooled
  // copies of each allele into mPooledAlleleCounts.
  void CountMultiSite(std::size_t k, std::span<const std::uint32_t> iRowAt);

  const PackedGenotypes& mData;
  std::vector<PopRows> mPops;
  // Per site: pooled size, pooled sum of squares, number of pooled alleles
  // (the same in every shuffled order).
  std::vector<long long> mPooledSize;
  std::vector<long long> mPooledAlt;  // copies of allele 1, at biallelic sites
  std::vector<long long> mPooledSumSquares;
  std::vector<int> mNumPooledAlleles;
  std::vector<std::uint32_t> mPopOfRow;    // scratch
  std::vector<PopAdders> mAdders;          // scratch
  std::vector<std::uint32_t> mAltCounts;   // scratch
  std::vector<std::uint32_t> mSizeCounts;  // scratch
  std::vector<long long> mAlleleCounts;        // scratch: copies of each allele of a multi-allelic site in one population
  std::vector<long long> mPooledAlleleCounts;  // scratch: the same over the chosen populations
  ThetaLocusCounts mLocus;                 // scratch
};

// The same sums cell by cell from PackedGenotypes::Cell, position r of site
// k holding isolate iRowAtSite(k)[r]: the plain reference of the kernel, and
// the computation when missing cells stay put (each site then has its own order).
ThetaSums PlainPackedThetaSums(const PackedGenotypes& iData, const std::vector<PopRows>& iPops,
                               const std::function<const std::uint32_t*(std::size_t)>& iRowAtSite);
