// The statistics of the diversity run on packed data: NumDiff, MaxFreq,
// Diver, PrCompat, IndAssoc, rBarD and rBarS, as the text table's
// computation gives them to the last bit for the same data.
//
// The distance sums run over every pair of isolates, 64 loci a word
// (PairDistanceKernels): O(n^2 L / 64). Per-locus variances come from class
// counts: O(n L). PrCompat looks at every pair of loci and is computed only
// when asked (see kMaxPrCompatWork).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "diversity/StatsFileRows.h"
#include "snp/PackedGenotypes.h"

// PrCompat looks at every pair of loci, a few words of isolates each: it is
// computed when the pairs of loci times the 64-isolate words stay within
// this (measured: 2,000 loci of 1,000 isolates, 3.2·10^7, took 0.4 s of
// processor time, so the limit is about 2.5 s; at 1,000 isolates it allows
// about 5,000 loci), and is otherwise left to windows. The work is counted
// over every dataset of the run: the data and each randomised replicate.
inline constexpr double kMaxPrCompatWork = 2e8;
bool IsPrCompatAffordable(std::size_t iNumSamples, std::size_t iNumSites, std::size_t iNumDatasets = 1);
// Up to this many loci the sums over pairs of loci of √(V_j V_k) are formed
// term by term, as the text table's computation does, so the two agree to
// the bit; beyond it from (Σ√V)² − ΣV, which differs from it only by
// rounding. Term by term is quadratic in the loci, and summary forms the
// sums once per population: the bound keeps it to a few milliseconds.
inline constexpr std::size_t kMaxRootProductLoci = 2000;

// What the randomisations leave unchanged: per-locus variances of the
// distance and of the allele scores, and their sums.
struct PackedLocusTerms {
  std::vector<double> mVarDist;
  double mSumVarDist = 0.0;
  double mMaxSumCov1 = 0.0;
  double mSumVar2 = 0.0;
  double mMaxSumCov2 = 0.0;
};

PackedLocusTerms ComputeLocusTerms(const PackedGenotypes& iData);

// The seven statistics of the data (PrCompat not a number unless
// iDoPrCompat), with the pairs of isolates spread over iNumJobs threads;
// the result does not depend on iNumJobs.
StatRow ComputePackedStats(const PackedGenotypes& iData, const PackedLocusTerms& iTerms, bool iDoPrCompat,
                           unsigned int iNumJobs);

// Isolates a tile of pairs of isolates spans on each side at most.
inline constexpr std::size_t kPairTile = 64;
// Adds to oTile[(a - iFirstA) * kPairTile + (b - iFirstB)] the distance
// summed over every locus of each pair a < b with a in [iFirstA, iEndA)
// and b in [iFirstB, iEndB), word by word (each range within kPairTile).
void AddPairTileDistances(const PackedGenotypes& iData, std::size_t iFirstA, std::size_t iEndA, std::size_t iFirstB,
                          std::size_t iEndB, std::uint32_t* oTile);

// Σ over pairs of isolates of D and D² (D the distance summed over loci),
// pairs at distance 0, and the greedy grouping at distance 0.
struct PairDistanceTotals {
  std::uint64_t mSum = 0;  // at most 2 L n(n-1)/2 < 2^64 for L ≤ 10^6, n ≤ 10^5
  __extension__ unsigned __int128 mSumSq = 0;  // up to 4 L² n²/2: 2·10^20 at 10^6 loci, 10^4 isolates
  std::uint64_t mNumMatching = 0;
  int mNumGroups = 0;
  int mMaxGroupSize = 0;
  std::vector<int> mGroupSizes;  // of the groups in order of their first isolates
};
PairDistanceTotals SumPairDistances(const PackedGenotypes& iData, unsigned int iNumJobs);
// The same, pair by pair and cell by cell, for the tests.
PairDistanceTotals SumPairDistancesPlainly(const PackedGenotypes& iData);
