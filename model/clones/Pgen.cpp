#include "clones/Pgen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <utility>

#include "Assert.h"
#include "data/AlleleCodes.h"
#include "data/TessarinModel.h"
#include "snp/PackedAlleleCopies.h"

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

// The term a cell adds to log pgen, from its alleles' copies among iTotal
// (a and b the same for a homozygote or a haploid cell).
double CellTerm(int iPloidy, double iCopiesA, double iCopiesB, bool iIsHomozygous, double iTotal) {
  const double p = iCopiesA / iTotal;
  if (iPloidy == 1) return std::log(p);
  const double q = iCopiesB / iTotal;
  return iIsHomozygous ? 2.0 * std::log(p) : std::log(2.0 * p * q);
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
    const std::uint32_t a = iCodes.Allele(r, k, 0);
    const std::uint32_t b = iCodes.Ploidy() == 1 ? a : iCodes.Allele(r, k, 1);
    theLog += CellTerm(static_cast<int>(iCodes.Ploidy()), iCounts[k][a], iCounts[k][b], a == b, theTotal);
  }
  return theLog;
}

// Fills the log pgen of rows iFirst .. iLast (its first value at oLogPgen[0]).
using GroupLogPgen = std::function<void(std::size_t iFirst, std::size_t iLast, double* oLogPgen)>;

// pgen and psex of every row, the log pgen of each group of rows given by
// iLogPgen: the groups are the populations of iPops with --pgen-by
// population, else all rows.
PgenResult PgenOfGroups(std::size_t iNumRows, const Partition& iPops, const std::vector<unsigned int>& iGenotypeOfRow,
                        const PgenSettings& iSettings, const GroupLogPgen& iLogPgen) {
  YARL_ASSERT(iGenotypeOfRow.size() == iNumRows);
  PgenResult theResult;
  theResult.mLogPgen.resize(iNumRows);
  theResult.mLogPsex.resize(iNumRows);
  // The groups of rows whose allele frequencies and N are shared.
  std::vector<std::pair<std::size_t, std::size_t>> theGroups;
  if (iSettings.mByPopulation) {
    for (int p = 0; p < iPops.GetNumParts(); ++p) {
      int theFirst = 0;
      int theLast = 0;
      iPops.GetBounds(p, theFirst, theLast);
      theGroups.emplace_back(static_cast<std::size_t>(theFirst), static_cast<std::size_t>(theLast));
    }
  } else if (iNumRows > 0) {
    theGroups.emplace_back(0, iNumRows - 1);
  }
  for (const auto& [theFirst, theLast] : theGroups) {
    iLogPgen(theFirst, theLast, &theResult.mLogPgen[theFirst]);
    const unsigned long n = theLast - theFirst + 1;
    std::map<unsigned int, unsigned long> theSeen;  // isolates of each genotype so far in the group
    for (std::size_t r = theFirst; r <= theLast; ++r) {
      const double theLogPgen = std::min(0.0, theResult.mLogPgen[r]);
      const unsigned long i = ++theSeen[iGenotypeOfRow[r]];
      theResult.mLogPgen[r] = theLogPgen;
      theResult.mLogPsex[r] = iSettings.mPsex == PsexForm::kSingle ? LogPsexSingle(theLogPgen, n)
                                                                     : LogBinomialTail(theLogPgen, n, i);
    }
  }
  return theResult;
}

// The terms of the cells of a biallelic site, indexed by the cell's planes
// (bit 0: allele 0 present, bit 1: allele 1 present); 0 for a missing cell.
std::array<double, 4> BiallelicTerms(int iPloidy, std::uint32_t iCopies0, std::uint32_t iCopies1) {
  const double theTotal = static_cast<double>(iCopies0) + static_cast<double>(iCopies1);
  std::array<double, 4> theTerms{};
  if (iCopies0 > 0) theTerms[1] = CellTerm(iPloidy, iCopies0, iCopies0, true, theTotal);
  if (iCopies1 > 0) theTerms[2] = CellTerm(iPloidy, iCopies1, iCopies1, true, theTotal);
  if (iCopies0 > 0 && iCopies1 > 0) theTerms[3] = CellTerm(iPloidy, iCopies0, iCopies1, false, theTotal);
  return theTerms;
}

// Adds the term of every row's cell at each site, site by site as the text
// table's loci are summed, so that each row's sum is made in the same order.
void AddPackedLogPgen(const PackedGenotypes& iData, std::size_t iFirst, std::size_t iLast, double* oLogPgen) {
  const std::size_t theEnd = iLast + 1;
  const std::vector<std::uint32_t> theCopies = BiallelicCopies(iData, iFirst, theEnd);
  const auto thePlanes = static_cast<std::size_t>(iData.NumPlanes());
  std::fill(oLogPgen, oLogPgen + (theEnd - iFirst), 0.0);
  std::vector<double> theClassTerms;
  for (std::size_t k = 0; k < iData.NumSites(); ++k) {
    const std::size_t i = iData.IndexInKind(k);
    if (iData.IsBiallelic(k)) {
      const std::array<double, 4> theTerms = BiallelicTerms(iData.Ploidy(), theCopies[2 * i], theCopies[2 * i + 1]);
      const unsigned theShift = i % 64;
      const std::uint64_t* theWord = iData.Word(i / 64, iFirst);
      for (std::size_t r = 0; r < theEnd - iFirst; ++r, theWord += thePlanes) {
        std::size_t theCell = ((theWord[0] >> theShift) & 1) | (((theWord[1] >> theShift) & 1) << 1);
        // A diploid cell missing one allele is missing.
        if (thePlanes == 3 && ((theWord[2] >> theShift) & 1) != 0) theCell = 0;
        // Adding 0 for a missing cell leaves the sum as skipping it does.
        oLogPgen[r] += theTerms[theCell];
      }
      continue;
    }
    const std::vector<std::uint32_t> theAlleleCopies = MultiAlleleCopies(iData, i, iFirst, theEnd);
    double theTotal = 0.0;
    for (const std::uint32_t c : theAlleleCopies) theTotal += c;
    theClassTerms.assign(iData.MultiClasses(i), 0.0);
    for (std::size_t c = 0; c < theClassTerms.size(); ++c) {
      const auto [a, b] = iData.MultiClass(i, c);
      if (a < 0 || b < 0) continue;
      const std::uint32_t theA = theAlleleCopies[static_cast<std::size_t>(a)];
      const std::uint32_t theB = theAlleleCopies[static_cast<std::size_t>(b)];
      // A class no row of the group holds has no copies: its term is never added.
      if (theA == 0 || theB == 0) continue;
      theClassTerms[c] = CellTerm(iData.Ploidy(), theA, theB, a == b, theTotal);
    }
    const std::uint16_t* theCodes = iData.MultiCodes(i);
    for (std::size_t r = iFirst; r < theEnd; ++r) oLogPgen[r - iFirst] += theClassTerms[theCodes[r]];
  }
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
  return PgenOfGroups(theCodes.NumRows(), iModel.mPops, iGenotypeOfRow, iSettings,
                      [&](std::size_t iFirst, std::size_t iLast, double* oLogPgen) {
                        const std::vector<std::vector<double>> theCounts = AlleleCounts(theCodes, iFirst, iLast);
                        for (std::size_t r = iFirst; r <= iLast; ++r) {
                          oLogPgen[r - iFirst] = LogPgen(theCodes, theCounts, r);
                        }
                      });
}

PgenResult ComputePgen(const PackedGenotypes& iData, const Partition& iPops,
                       const std::vector<unsigned int>& iGenotypeOfRow, const PgenSettings& iSettings) {
  return PgenOfGroups(iData.NumSamples(), iPops, iGenotypeOfRow, iSettings,
                      [&](std::size_t iFirst, std::size_t iLast, double* oLogPgen) {
                        AddPackedLogPgen(iData, iFirst, iLast, oLogPgen);
                      });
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
