// The terms one locus adds to the comparison of two units (isolates or
// populations) by the allele-frequency distances, their sums over loci, and
// the distance each method makes of the sums. Shared by the text table's
// computation and the packed store's, so both finish a pair the same way.
//
// Two isolates' cells give frequencies 0, 1/2 and 1 only, so every term is
// a multiple of 1/4 but for sqrt(1/2) and sqrt(3/4): those are counted, not
// added, and the sums over the loci of two isolates are exact whatever the
// order of the loci (a kernel may count 64 loci at once).
#pragma once

#include <cstdint>
#include <span>
#include <utility>

#include "distance/GenotypeDistances.h"

struct LocusTerms {
  double mDiff = 0.0;      // diss: the locus distance; else the sum of |p - q|
  double mRogers = 0.0;    // sqrt(1/2 sum (p - q)^2), but for the terms counted below
  double mSquares = 0.0;   // sum (p - q)^2
  double mRoots = 0.0;     // sum sqrt(p q), but for the terms counted below
  double mProducts = 0.0;  // sum p q
  double mSelf1 = 0.0;     // sum p^2
  double mSelf2 = 0.0;     // sum q^2
  std::int64_t mRootHalves = 0;          // terms sqrt(p q) = sqrt(1/2)
  std::int64_t mRogersHalves = 0;        // Rogers terms sqrt(1/2)
  std::int64_t mRogersThreeQuarters = 0;  // Rogers terms sqrt(3/4)
};

struct PairSums {
  std::int64_t mNumLoci = 0;  // typed in both
  LocusTerms mTerms;
  void Add(const LocusTerms& iTerms);
  // The locus counted iWeight times: each term times the weight, then added,
  // as the text table's weighted sums add them.
  void AddWeighted(const LocusTerms& iTerms, std::int64_t iWeight);
};

// An allele code and its frequency; a unit's alleles sorted as the caller
// orders them (the order of the additions within a locus).
using AlleleFrequency = std::pair<std::uint32_t, double>;

// The frequency terms of one locus for two units whose alleles are listed in
// one order (an allele absent from one unit has frequency 0 there).
LocusTerms FrequencyTerms(std::span<const AlleleFrequency> a, std::span<const AlleleFrequency> b);

// The distance by iMethod (not Bruvo's) from the sums over the loci typed in
// both; NaN when there is none (diss: the sum itself).
double FinishDistance(DistanceMethod iMethod, const PairSums& iSums);
