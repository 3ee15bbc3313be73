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
// all k isolates of a genotype (or of two genotypes together):
//   E   = sum_i (1 - q(N_i))
//   Var = sum_i q(N_i) (1 - q(N_i)) + 2 sum_{i<j} (q(N_i + N_j) - q(N_i) q(N_j)).
// q follows q(0) = 1, q(k + 1) = q(k) (N - k - g) / (N - k), reaching 0 at
// k = N - g + 1. The pairs are summed over the distinct counts, each with
// the number of genotypes that have it.
Rarefaction Rarefy(const std::vector<int>& iGenotypeCounts, int iSampleSize) {
  const auto theNumIsolates = static_cast<int>(Total(iGenotypeCounts));
  YARL_ASSERT(iSampleSize >= 1 && iSampleSize <= theNumIsolates);
  std::vector<double> theMissChance(static_cast<std::size_t>(theNumIsolates) + 1, 0.0);
  theMissChance[0] = 1.0;
  for (int k = 0; k < theNumIsolates; ++k) {
    const double theFactor = std::max(0, theNumIsolates - k - iSampleSize) / static_cast<double>(theNumIsolates - k);
    theMissChance[static_cast<std::size_t>(k) + 1] = theMissChance[static_cast<std::size_t>(k)] * theFactor;
  }
  const auto q = [&theMissChance](int k) { return theMissChance[static_cast<std::size_t>(k)]; };

  std::map<int, double> theNumWithCount;  // genotype count -> how many genotypes have it
  for (const int theCount : iGenotypeCounts) {
    if (theCount > 0) theNumWithCount[theCount] += 1.0;
  }
  double theExpected = 0.0;
  double theVariance = 0.0;
  for (auto a = theNumWithCount.begin(); a != theNumWithCount.end(); ++a) {
    const auto [v, m] = *a;
    theExpected += m * (1.0 - q(v));
    theVariance += m * q(v) * (1.0 - q(v));
    // Pairs of two genotypes of this count, when there are two.
    if (m > 1.0) theVariance += m * (m - 1.0) * (q(2 * v) - q(v) * q(v));
    for (auto b = std::next(a); b != theNumWithCount.end(); ++b) {
      const auto [w, n] = *b;
      theVariance += 2.0 * m * n * (q(v + w) - q(v) * q(w));
    }
  }
  // Rounding can leave a tiny negative variance where the true one is 0.
  return {theExpected, std::sqrt(std::max(0.0, theVariance))};
}

double NeiGeneDiversity(const std::vector<int>& iAlleleCounts) {
  const double n = Total(iAlleleCounts);
  if (n < 2.0) return kUndefined;
  return n / (n - 1.0) * (1.0 - SumOfSquaredFrequencies(iAlleleCounts));
}
