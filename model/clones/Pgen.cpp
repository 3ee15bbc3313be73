#include "clones/Pgen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <utility>

#include "Assert.h"
#include "data/AlleleCodes.h"
#include "data/TessarinModel.h"

namespace {

// Below this, exp() of a log probability loses digits to subnormals.
constexpr double kSmallestLog = -700.0;

// log(exp(a) + exp(b)) without overflow or underflow.
double LogAdd(double a, double b) {
  if (a == -std::numeric_limits<double>::infinity()) return b;
  if (b == -std::numeric_limits<double>::infinity()) return a;
  const double theHigh = std::max(a, b);
  return theHigh + std::log1p(std::exp(std::min(a, b) - theHigh));
}

// The allele counts of each locus over the rows iFirst .. iLast.
std::vector<std::vector<double>> AlleleCounts(const AlleleCodes& iCodes, std::size_t iFirst, std::size_t iLast) {
  std::vector<std::vector<double>> theCounts(iCodes.NumCols());
  for (std::size_t k = 0; k < iCodes.NumCols(); ++k) theCounts[k].assign(iCodes.NumAlleles(k), 0.0);
  for (std::size_t r = iFirst; r <= iLast; ++r) {
    for (std::size_t k = 0; k < iCodes.NumCols(); ++k) {
      if (iCodes.IsMissing(r, k)) continue;
      for (std::size_t s = 0; s < iCodes.Ploidy(); ++s) ++theCounts[k][iCodes.Allele(r, k, s)];
    }
  }
  return theCounts;
}

// log pgen of row r from the allele counts.
double LogPgen(const AlleleCodes& iCodes, const std::vector<std::vector<double>>& iCounts, std::size_t r) {
  double theLog = 0.0;
  for (std::size_t k = 0; k < iCodes.NumCols(); ++k) {
    if (iCodes.IsMissing(r, k)) continue;
    double theTotal = 0.0;
    for (const double c : iCounts[k]) theTotal += c;
    const double p = iCounts[k][iCodes.Allele(r, k, 0)] / theTotal;
    if (iCodes.Ploidy() == 1) {
      theLog += std::log(p);
      continue;
    }
    const double q = iCounts[k][iCodes.Allele(r, k, 1)] / theTotal;
    theLog += iCodes.Allele(r, k, 0) == iCodes.Allele(r, k, 1) ? 2.0 * std::log(p) : std::log(2.0 * p * q);
  }
  return theLog;
}

}  // namespace

double LogPsexSingle(double iLogPgen, unsigned long iN) {
  YARL_ASSERT(iN >= 1 && !(iLogPgen > 0.0));
  // (1 - p)^N = exp(N log(1 - p)); for tiny p, 1 - (1 - p)^N = N p to the
  // double's precision.
  if (iLogPgen < kSmallestLog) return std::log(static_cast<double>(iN)) + iLogPgen;
  const double theLogNone = static_cast<double>(iN) * std::log1p(-std::exp(iLogPgen));
  return std::log(-std::expm1(theLogNone));
}

double LogBinomialTail(double iLogPgen, unsigned long iN, unsigned long iFrom) {
  YARL_ASSERT(iFrom >= 1 && iFrom <= iN && !(iLogPgen > 0.0));
  if (iLogPgen == 0.0) return 0.0;
  if (iFrom == 1) return LogPsexSingle(iLogPgen, iN);
  // log(1 - p), exact for tiny p.
  const double theLogQ = iLogPgen < kSmallestLog ? 0.0 : std::log1p(-std::exp(iLogPgen));
  const double n = static_cast<double>(iN);
  double theSum = -std::numeric_limits<double>::infinity();
  // The terms fall fast beyond the mode, so the sum stops once they no
  // longer change it.
  for (unsigned long j = iFrom; j <= iN; ++j) {
    const double x = static_cast<double>(j);
    const double theTerm = std::lgamma(n + 1.0) - std::lgamma(x + 1.0) - std::lgamma(n - x + 1.0) + x * iLogPgen +
                           (n - x) * theLogQ;
    const double theNext = LogAdd(theSum, theTerm);
    if (theNext == theSum && x > n * std::exp(iLogPgen)) break;
    theSum = theNext;
  }
  return theSum;
}

PgenResult ComputePgen(const TessarinModel& iModel, const std::vector<unsigned int>& iGenotypeOfRow,
                       const PgenSettings& iSettings) {
  const AlleleCodes theCodes(iModel);
  YARL_ASSERT(iGenotypeOfRow.size() == theCodes.NumRows());
  PgenResult theResult;
  theResult.mLogPgen.resize(theCodes.NumRows());
  theResult.mLogPsex.resize(theCodes.NumRows());
  // The groups of rows whose allele frequencies and N are shared.
  std::vector<std::pair<std::size_t, std::size_t>> theGroups;
  if (iSettings.mByPopulation) {
    for (int p = 0; p < iModel.mPops.GetNumParts(); ++p) {
      int theFirst = 0;
      int theLast = 0;
      iModel.mPops.GetBounds(p, theFirst, theLast);
      theGroups.emplace_back(static_cast<std::size_t>(theFirst), static_cast<std::size_t>(theLast));
    }
  } else if (theCodes.NumRows() > 0) {
    theGroups.emplace_back(0, theCodes.NumRows() - 1);
  }
  for (const auto& [theFirst, theLast] : theGroups) {
    const std::vector<std::vector<double>> theCounts = AlleleCounts(theCodes, theFirst, theLast);
    const unsigned long n = theLast - theFirst + 1;
    std::map<unsigned int, unsigned long> theSeen;  // isolates of each genotype so far in the group
    for (std::size_t r = theFirst; r <= theLast; ++r) {
      const double theLogPgen = std::min(0.0, LogPgen(theCodes, theCounts, r));
      const unsigned long i = ++theSeen[iGenotypeOfRow[r]];
      theResult.mLogPgen[r] = theLogPgen;
      theResult.mLogPsex[r] = iSettings.mPsex == PsexForm::kSingle ? LogPsexSingle(theLogPgen, n)
                                                                     : LogBinomialTail(theLogPgen, n, i);
    }
  }
  return theResult;
}

std::string FormatLogProbability(double iLogValue) {
  if (iLogValue == 0.0) return "1";
  if (std::isnan(iLogValue)) return "NaN";
  char theText[64];
  if (iLogValue > kSmallestLog) {
    std::snprintf(theText, sizeof theText, "%g", std::exp(iLogValue));
    return theText;
  }
  // m * 10^e with 1 <= m < 10, from log10 of the value.
  const double theLog10 = iLogValue / std::log(10.0);
  double theExponent = std::floor(theLog10);
  double theMantissa = std::pow(10.0, theLog10 - theExponent);
  if (theMantissa >= 9.999995) {
    theMantissa = 1.0;
    theExponent += 1.0;
  }
  std::snprintf(theText, sizeof theText, "%.6ge%.0f", theMantissa, theExponent);
  return theText;
}
