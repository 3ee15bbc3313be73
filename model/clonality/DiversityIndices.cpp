#include "clonality/DiversityIndices.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "Assert.h"

namespace {

constexpr double kUndefined = std::numeric_limits<double>::quiet_NaN();

double Total(const std::vector<int>& iCounts) {
  double theTotal = 0.0;
  for (const int theCount : iCounts) theTotal += theCount;
  return theTotal;
}

// sum p_i^2; NaN when there is nothing counted.
double SumOfSquaredFrequencies(const std::vector<int>& iCounts) {
  const double theTotal = Total(iCounts);
  if (theTotal == 0.0) return kUndefined;
  double theSum = 0.0;
  for (const int theCount : iCounts) {
    const double p = theCount / theTotal;
    theSum += p * p;
  }
  return theSum;
}

}  // namespace

double ShannonIndex(const std::vector<int>& iGenotypeCounts) {
  const double theTotal = Total(iGenotypeCounts);
  if (theTotal == 0.0) return kUndefined;
  double theSum = 0.0;
  for (const int theCount : iGenotypeCounts) {
    if (theCount == 0) continue;
    const double p = theCount / theTotal;
    theSum -= p * std::log(p);
  }
  return theSum;
}

double StoddartTaylorIndex(const std::vector<int>& iGenotypeCounts) {
  return 1.0 / SumOfSquaredFrequencies(iGenotypeCounts);
}

double SimpsonIndex(const std::vector<int>& iGenotypeCounts) { return 1.0 - SumOfSquaredFrequencies(iGenotypeCounts); }

// With a single genotype both G - 1 and e^H - 1 are 0.
double EvennessE5(const std::vector<int>& iGenotypeCounts) {
  const auto theNumGenotypes =
      std::count_if(iGenotypeCounts.begin(), iGenotypeCounts.end(), [](int c) { return c > 0; });
  if (theNumGenotypes < 2) return kUndefined;
  return (StoddartTaylorIndex(iGenotypeCounts) - 1.0) / std::expm1(ShannonIndex(iGenotypeCounts));
}

// With q(k) = C(N - k, g) / C(N, g), the chance that a sample of g misses
// all k isolates of a genotype, E = sum_i (1 - q(N_i)). q follows q(0) = 1,
// q(k + 1) = q(k) (N - k - g) / (N - k), reaching 0 at k = N - g + 1.
//
// The variance of the number of genotypes S in a sample is written in two
// exact ways, and each is summed with the magnitude of its terms, the bound
// of its rounding error; the one of smaller magnitude is kept. Either alone
// can cancel to noise: the first where every genotype is nearly distinct,
// the second where a sample almost never misses a genotype.
//  - Missed genotypes, Y_i = [genotype i not in the sample] (Heck, van Belle
//    and Simberloff 1975):
//      Var = sum_i q(N_i) (1 - q(N_i)) + sum_{i != j} (q(N_i + N_j) - q(N_i) q(N_j)).
//  - Repeats, D = g - S = sum_i W_i, W_i = Z_i - 1 + Y_i with Z_i the isolates
//    of genotype i in the sample: a genotype of one isolate never repeats and
//    adds nothing. For genotypes of a and b isolates, p = a / N:
//      Var W   = g p (1 - p) (N - g) / (N - 1) - 2 q(a) g p + q(a) (1 - q(a))
//      Cov W W' = -g a b (N - g) / (N^2 (N - 1)) + q(b) g a b / (N (N - b))
//                 + q(a) g a b / (N (N - a)) + q(a + b) - q(a) q(b)
//    (E[Z_i | Y_j = 1] = g a / (N - b)).
// The sums run over the distinct counts, each with the number of genotypes
// that have it.
namespace {

struct TermSum {
  long double mSum = 0.0L;
  long double mMagnitude = 0.0L;  // sum of |term|
  void Add(long double iTerm) {
    mSum += iTerm;
    mMagnitude += std::fabs(iTerm);
  }
};

class RarefactionTerms {
 public:
  RarefactionTerms(const std::vector<int>& iGenotypeCounts, int iSampleSize)
      : N(Total(iGenotypeCounts)), g(iSampleSize) {
    const auto theNumIsolates = static_cast<int>(N);
    mMissChance.assign(static_cast<std::size_t>(theNumIsolates) + 1, 0.0L);
    mMissChance[0] = 1.0L;
    for (int k = 0; k < theNumIsolates; ++k) {
      const long double theFactor = std::max(0, theNumIsolates - k - iSampleSize) / (N - k);
      mMissChance[static_cast<std::size_t>(k) + 1] = mMissChance[static_cast<std::size_t>(k)] * theFactor;
    }
    for (const int theCount : iGenotypeCounts) {
      if (theCount > 0) mNumWithCount[theCount] += 1.0L;
    }
  }

  long double Expected() const {
    long double theExpected = 0.0L;
    for (const auto& [v, m] : mNumWithCount) theExpected += m * (1.0L - q(v));
    return theExpected;
  }

  // Every sample holds the same number of genotypes: g = 1, or no sample of
  // g misses the smallest genotype. (All genotypes distinct gives no repeats.)
  bool IsGenotypeNumberFixed() const { return g == 1.0L || g > N - mNumWithCount.begin()->first; }

  TermSum MissedVariance() const {
    TermSum theSum;
    ForPairsOfCounts(1, [&](int a, int b, long double iWeight) {
      if (a < 0) {
        theSum.Add(iWeight * q(b) * (1.0L - q(b)));
      } else {
        theSum.Add(iWeight * q(a + b));
        theSum.Add(-iWeight * q(a) * q(b));
      }
    });
    return theSum;
  }

  TermSum RepeatVariance() const {
    TermSum theSum;
    ForPairsOfCounts(2, [&](int a, int b, long double iWeight) {
      if (a < 0) {
        const long double p = b / N;
        theSum.Add(iWeight * g * p * (1.0L - p) * (N - g) / (N - 1.0L));
        theSum.Add(-iWeight * 2.0L * q(b) * g * p);
        theSum.Add(iWeight * q(b) * (1.0L - q(b)));
      } else {
        const long double gab = g * a * b;
        theSum.Add(-iWeight * gab * (N - g) / (N * N * (N - 1.0L)));
        theSum.Add(iWeight * q(b) * gab / (N * (N - b)));
        theSum.Add(iWeight * q(a) * gab / (N * (N - a)));
        theSum.Add(iWeight * q(a + b));
        theSum.Add(-iWeight * q(a) * q(b));
      }
    });
    return theSum;
  }

 private:
  long double q(int k) const { return mMissChance[static_cast<std::size_t>(k)]; }

  // Calls iTerm(-1, v, m) for the m genotypes of each count v >= iFirstCount,
  // and iTerm(v, w, weight) for their ordered pairs of two genotypes.
  template <typename Term>
  void ForPairsOfCounts(int iFirstCount, Term iTerm) const {
    for (auto a = mNumWithCount.lower_bound(iFirstCount); a != mNumWithCount.end(); ++a) {
      const auto [v, m] = *a;
      iTerm(-1, v, m);
      if (m > 1.0L) iTerm(v, v, m * (m - 1.0L));
      for (auto b = std::next(a); b != mNumWithCount.end(); ++b) iTerm(v, b->first, 2.0L * m * b->second);
    }
  }

  long double N;                             // isolates
  long double g;                             // sample size
  std::vector<long double> mMissChance;      // q(k), k = 0..N
  std::map<int, long double> mNumWithCount;  // genotype count -> how many genotypes have it
};

}  // namespace

Rarefaction Rarefy(const std::vector<int>& iGenotypeCounts, int iSampleSize) {
  YARL_ASSERT(iSampleSize >= 1 && iSampleSize <= static_cast<int>(Total(iGenotypeCounts)));
  const RarefactionTerms theTerms(iGenotypeCounts, iSampleSize);
  const auto theExpected = static_cast<double>(theTerms.Expected());
  if (theTerms.IsGenotypeNumberFixed()) return {theExpected, 0.0};
  const TermSum theMissed = theTerms.MissedVariance();
  const TermSum theRepeats = theTerms.RepeatVariance();
  const long double theVariance = theRepeats.mMagnitude < theMissed.mMagnitude ? theRepeats.mSum : theMissed.mSum;
  // Rounding can leave a tiny negative variance where the true one is near 0.
  return {theExpected, static_cast<double>(std::sqrt(std::max(0.0L, theVariance)))};
}

double NeiGeneDiversity(const std::vector<int>& iAlleleCounts) {
  const double n = Total(iAlleleCounts);
  if (n < 2.0) return kUndefined;
  return n / (n - 1.0) * (1.0 - SumOfSquaredFrequencies(iAlleleCounts));
}
