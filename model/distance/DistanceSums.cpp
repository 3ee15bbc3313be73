/*
 * Computes the terms of one locus from two allele-frequency lists, sums such terms over loci, and
 * turns the sums into a distance. The flow is FrequencyTerms, then Add or AddWeighted for each
 * locus, then FinishDistance once. Square roots of 1/2 and 3/4 are carried as integer counts until
 * the end, so they bring no rounding into the running sums.
 */
#include "distance/DistanceSums.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Assert.h"

void PairSums::Add(const LocusTerms& iTerms) {
  ++mNumLoci;
  mTerms.mDiff += iTerms.mDiff;
  mTerms.mRogers += iTerms.mRogers;
  mTerms.mSquares += iTerms.mSquares;
  mTerms.mRoots += iTerms.mRoots;
  mTerms.mProducts += iTerms.mProducts;
  mTerms.mSelf1 += iTerms.mSelf1;
  mTerms.mSelf2 += iTerms.mSelf2;
  mTerms.mRootHalves += iTerms.mRootHalves;
  mTerms.mRogersHalves += iTerms.mRogersHalves;
  mTerms.mRogersThreeQuarters += iTerms.mRogersThreeQuarters;
}

void PairSums::AddWeighted(const LocusTerms& iTerms, std::int64_t iWeight) {
  const auto w = static_cast<double>(iWeight);
  mNumLoci += iWeight;
  mTerms.mDiff += w * iTerms.mDiff;
  mTerms.mRogers += w * iTerms.mRogers;
  mTerms.mSquares += w * iTerms.mSquares;
  mTerms.mRoots += w * iTerms.mRoots;
  mTerms.mProducts += w * iTerms.mProducts;
  mTerms.mSelf1 += w * iTerms.mSelf1;
  mTerms.mSelf2 += w * iTerms.mSelf2;
  // The counts are multiplied as integers, so they stay exact where the double terms might round.
  mTerms.mRootHalves += iWeight * iTerms.mRootHalves;
  mTerms.mRogersHalves += iWeight * iTerms.mRogersHalves;
  mTerms.mRogersThreeQuarters += iWeight * iTerms.mRogersThreeQuarters;
}

LocusTerms FrequencyTerms(std::span<const AlleleFrequency> a, std::span<const AlleleFrequency> b) {
  LocusTerms theTerms;
  const auto theAdd = [&theTerms](double p, double q) {
    theTerms.mDiff += std::fabs(p - q);
    theTerms.mSquares += (p - q) * (p - q);
    // For isolates this is a homozygote against a heterozygote sharing the allele: 1 * 0.5.
    if (p * q == 0.5) {
      ++theTerms.mRootHalves;
    } else {
      theTerms.mRoots += std::sqrt(p * q);
    }
    theTerms.mProducts += p * q;
    theTerms.mSelf1 += p * p;
    theTerms.mSelf2 += q * q;
  };
  auto i = a.begin();
  auto j = b.begin();
  // A merge of two sorted lists: the smaller code is taken alone against frequency 0, and equal
  // codes are taken together. Lists sorted differently would miss shared alleles.
  while (i != a.end() || j != b.end()) {
    if (j == b.end() || (i != a.end() && i->first < j->first)) {
      theAdd(i++->second, 0.0);
    } else if (i == a.end() || j->first < i->first) {
      theAdd(0.0, j++->second);
    } else {
      theAdd(i++->second, j++->second);
    }
  }
  // A/B against C/D has squares 4 * 0.25 = 1, hence 0.5; A/A against B/C has 1 + 0.25 + 0.25 =
  // 1.5, hence 0.75.
  const double theHalfSquares = theTerms.mSquares / 2;
  if (theHalfSquares == 0.5) {
    theTerms.mRogersHalves = 1;
  } else if (theHalfSquares == 0.75) {
    theTerms.mRogersThreeQuarters = 1;
  } else {
    theTerms.mRogers = std::sqrt(theHalfSquares);
  }
  return theTerms;
}

double FinishDistance(DistanceMethod iMethod, const PairSums& iSums) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const LocusTerms& s = iSums.mTerms;
  const auto theNumLoci = static_cast<double>(iSums.mNumLoci);
  // Returned before the count is looked at, since the sum needs no division by typed loci.
  if (iMethod == DistanceMethod::kDiss) return s.mDiff;
  if (iSums.mNumLoci == 0) return kNaN;
  switch (iMethod) {
    case DistanceMethod::kPrevosti:
      return s.mDiff / (2 * theNumLoci);
    case DistanceMethod::kRogers: {
      const double theRogers = s.mRogers + static_cast<double>(s.mRogersHalves) * std::sqrt(0.5) +
                               static_cast<double>(s.mRogersThreeQuarters) * std::sqrt(0.75);
      return theRogers / theNumLoci;
    }
    case DistanceMethod::kEdwards: {
      const double theRoots = s.mRoots + static_cast<double>(s.mRootHalves) * std::sqrt(0.5);
      // Rounding can push the mean of the roots slightly above 1 for equal units; the clamp keeps
      // the square root from giving NaN.
      return std::sqrt(std::max(0.0, 1.0 - theRoots / theNumLoci));
    }
    case DistanceMethod::kNei: {
      // No allele is shared at any locus, so the logarithm below would be taken of 0.
      if (s.mProducts == 0.0) return kInf;
      const double theJx = s.mSelf1 / theNumLoci;
      const double theJy = s.mSelf2 / theNumLoci;
      const double theJxy = s.mProducts / theNumLoci;
      return std::max(0.0, -std::log(theJxy / std::sqrt(theJx * theJy)));
    }
    case DistanceMethod::kReynolds:
      // Equal frequencies at every locus are at distance 0, monomorphic ones included.
      if (s.mSquares == 0.0) return 0.0;
      // One locus with A/A against B/B gives squares 2 and products 0, so sqrt(2 / (2 * 1)) = 1.
      return std::sqrt(s.mSquares / (2 * (theNumLoci - s.mProducts)));
    case DistanceMethod::kBruvo:
      return s.mDiff / theNumLoci;
    case DistanceMethod::kDiss:
      break;
  }
  YARL_ASSERT(false);
  return kNaN;
}
