// An independent reference for the clonality summary's indices, written from
// their published formulas and sharing no code with the program: genotypes
// are grouped greedily at relaxed distance 0 (an isolate joins the first
// earlier group leader it matches at every locus, a missing allele matching
// anything), and the indices are taken from the group sizes. Rarefaction is
// computed twice: from Hurlbert's (1971) and Heck, van Belle and
// Simberloff's (1975) sums of binomial coefficients, from the distribution of
// the number of genotypes in a sample, and by visiting every sample of g
// isolates.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "LdReference.h"

namespace diversity_reference {

using ld_reference::Table;

inline bool IsSameGenotype(const std::vector<ld_reference::Cell>& iRow1, const std::vector<ld_reference::Cell>& iRow2) {
  for (std::size_t j = 0; j < iRow1.size(); ++j) {
    if (ld_reference::LocusDistance(iRow1[j], iRow2[j]) != 0) return false;
  }
  return true;
}

// The size of each group, in the order of the groups' leaders.
inline std::vector<int> GenotypeCounts(const Table& iTable) {
  std::vector<std::size_t> theLeaders;
  std::vector<int> theCounts;
  for (std::size_t a = 0; a < iTable.size(); ++a) {
    bool isPlaced = false;
    for (std::size_t g = 0; g < theLeaders.size() && !isPlaced; ++g) {
      if (IsSameGenotype(iTable[theLeaders[g]], iTable[a])) {
        ++theCounts[g];
        isPlaced = true;
      }
    }
    if (!isPlaced) {
      theLeaders.push_back(a);
      theCounts.push_back(1);
    }
  }
  return theCounts;
}

inline std::vector<double> Frequencies(const std::vector<int>& iCounts) {
  double theTotal = 0;
  for (const int c : iCounts) theTotal += c;
  std::vector<double> theFreqs;
  for (const int c : iCounts) theFreqs.push_back(c / theTotal);
  return theFreqs;
}

inline double Shannon(const std::vector<int>& iCounts) {
  double h = 0;
  for (const double p : Frequencies(iCounts)) h -= p * std::log(p);
  return h;
}

inline double SumSquares(const std::vector<int>& iCounts) {
  double s = 0;
  for (const double p : Frequencies(iCounts)) s += p * p;
  return s;
}

inline double StoddartTaylor(const std::vector<int>& iCounts) { return 1 / SumSquares(iCounts); }
inline double Simpson(const std::vector<int>& iCounts) { return 1 - SumSquares(iCounts); }
inline double EvennessE5(const std::vector<int>& iCounts) {
  return (StoddartTaylor(iCounts) - 1) / (std::exp(Shannon(iCounts)) - 1);
}

// C(n, k) as a long double; 0 when k > n.
inline long double Choose(long n, long k) {
  if (k < 0 || k > n) return 0;
  long double c = 1;
  for (long i = 1; i <= k; ++i) c = c * static_cast<long double>(n - k + i) / i;
  return c;
}

struct Rarefied {
  double mean;
  double se;
};

// E = sum_i [1 - C(N - N_i, g) / C(N, g)];
// Var = C(N, g)^-1 [ sum_i C(N - N_i, g) (1 - C(N - N_i, g) / C(N, g))
//       + 2 sum_{i<j} (C(N - N_i - N_j, g) - C(N - N_i, g) C(N - N_j, g) / C(N, g)) ].
inline Rarefied RarefyByFormula(const std::vector<int>& iCounts, long g) {
  long n = 0;
  for (const int c : iCounts) n += c;
  const long double theAll = Choose(n, g);
  long double theMean = 0;
  long double theSum = 0;
  for (std::size_t i = 0; i < iCounts.size(); ++i) {
    const long double ci = Choose(n - iCounts[i], g);
    theMean += 1 - ci / theAll;
    theSum += ci * (1 - ci / theAll);
    for (std::size_t j = i + 1; j < iCounts.size(); ++j) {
      const long double cj = Choose(n - iCounts[j], g);
      theSum += 2 * (Choose(n - iCounts[i] - iCounts[j], g) - ci * cj / theAll);
    }
  }
  const long double theVar = theSum / theAll;
  return {static_cast<double>(theMean), static_cast<double>(std::sqrt(theVar < 0 ? 0 : theVar))};
}

// The same from the distribution of the number of genotypes S in a sample
// of g: ways[k][s] counts the samples of k isolates from the genotypes seen
// so far that hold s of them, a genotype of count a adding C(a, j) ways for
// j >= 1 of its isolates. Var = sum_s P(s) (s - E)^2 is a sum of
// non-negative terms, so a small variance keeps its digits.
inline Rarefied RarefyByDistribution(const std::vector<int>& iCounts, int g) {
  const std::size_t k = iCounts.size();
  std::vector<std::vector<long double>> ways(static_cast<std::size_t>(g) + 1, std::vector<long double>(k + 1, 0));
  ways[0][0] = 1;
  std::size_t theSeen = 0;  // genotypes taken into account so far
  for (const int a : iCounts) {
    ++theSeen;
    for (int taken = g; taken >= 1; --taken) {
      for (std::size_t s = std::min(theSeen, static_cast<std::size_t>(taken)); s >= 1; --s) {
        long double theAdded = 0;
        for (int j = 1; j <= a && j <= taken; ++j)
          theAdded += Choose(a, j) * ways[static_cast<std::size_t>(taken - j)][s - 1];
        ways[static_cast<std::size_t>(taken)][s] += theAdded;
      }
    }
  }
  long double theAll = 0;
  for (const long double w : ways.back()) theAll += w;
  long double theMean = 0;
  for (std::size_t s = 0; s <= k; ++s) theMean += s * ways.back()[s] / theAll;
  long double theVar = 0;
  for (std::size_t s = 0; s <= k; ++s) theVar += ways.back()[s] / theAll * (s - theMean) * (s - theMean);
  return {static_cast<double>(theMean), static_cast<double>(std::sqrt(theVar))};
}

// The mean and standard deviation of the number of genotypes over every
// sample of g isolates.
inline Rarefied RarefyByEnumeration(const std::vector<int>& iCounts, int g) {
  std::vector<int> theGenotypeOf;
  for (std::size_t i = 0; i < iCounts.size(); ++i)
    theGenotypeOf.insert(theGenotypeOf.end(), iCounts[i], static_cast<int>(i));
  const int n = static_cast<int>(theGenotypeOf.size());
  double theNumSamples = 0;
  double theSum = 0;
  double theSumSq = 0;
  std::vector<int> theChosen;
  std::function<void(int)> visit = [&](int iNext) {
    if (static_cast<int>(theChosen.size()) == g) {
      std::map<int, int> theSeen;
      for (const int a : theChosen) ++theSeen[theGenotypeOf[static_cast<std::size_t>(a)]];
      const double k = static_cast<double>(theSeen.size());
      theNumSamples += 1;
      theSum += k;
      theSumSq += k * k;
      return;
    }
    for (int a = iNext; a < n; ++a) {
      theChosen.push_back(a);
      visit(a + 1);
      theChosen.pop_back();
    }
  };
  visit(0);
  const double theMean = theSum / theNumSamples;
  const double theVar = theSumSq / theNumSamples - theMean * theMean;
  return {theMean, std::sqrt(theVar < 0 ? 0 : theVar)};
}

// Nei's unbiased gene diversity averaged over the loci with at least two
// typed alleles; alleles of a cell with any missing allele are not counted.
// NaN when no locus qualifies.
inline double MeanGeneDiversity(const Table& iTable) {
  double theSum = 0;
  int theLoci = 0;
  for (std::size_t j = 0; j < iTable.front().size(); ++j) {
    std::map<std::string, double> theCounts;
    double n = 0;
    for (const auto& theRow : iTable) {
      bool isMissing = false;
      for (const std::string& a : theRow[j]) isMissing = isMissing || ld_reference::IsMissingAllele(a);
      if (isMissing) continue;
      for (const std::string& a : theRow[j]) {
        theCounts[a] += 1;
        n += 1;
      }
    }
    if (n < 2) continue;
    double theHomozygosity = 0;
    for (const auto& [theAllele, theCount] : theCounts) theHomozygosity += (theCount / n) * (theCount / n);
    theSum += n / (n - 1) * (1 - theHomozygosity);
    ++theLoci;
  }
  return theLoci == 0 ? std::nan("") : theSum / theLoci;
}

}  // namespace diversity_reference
