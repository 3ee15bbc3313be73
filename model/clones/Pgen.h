// The probability that a multilocus genotype arises by sexual reproduction
// (pgen) and that it arises more than once among N isolates (psex).
//
// pgen is the product over loci of the genotype's expected frequency from
// the allele frequencies of the typed cells (haploid p; diploid homozygote
// p^2, heterozygote 2pq); a missing cell leaves its locus out. It is kept as
// its natural logarithm, so that a million loci cannot underflow, and so is
// psex. psex single (Parks and Werth 1993): 1 - (1 - pgen)^N for every
// isolate of the genotype. psex multiple (Arnaud-Haond et al. 2007): the
// i-th isolate of the genotype gets the binomial tail P(X >= i) for
// X ~ Binomial(N, pgen), so its first isolate gets the single value.
#pragma once

#include <string>
#include <vector>

class Partition;
class PackedGenotypes;
class TessarinModel;

enum class PsexForm { kSingle, kMultiple };

struct PgenSettings {
  bool mByPopulation = false;  // allele frequencies and N from the isolate's population
  PsexForm mPsex = PsexForm::kSingle;
};

struct PgenResult {
  std::vector<double> mLogPgen;  // per row of the working data
  std::vector<double> mLogPsex;
};

// iGenotypeOfRow: the MLG of every row (GroupGenotypes).
PgenResult ComputePgen(const TessarinModel& iModel, const std::vector<unsigned int>& iGenotypeOfRow,
                       const PgenSettings& iSettings);
// The same on the packed store, its populations iPops, from the allele
// copies of each site: the same numbers to the last bit, the loci summed in
// the same order.
PgenResult ComputePgen(const PackedGenotypes& iData, const Partition& iPops,
                       const std::vector<unsigned int>& iGenotypeOfRow, const PgenSettings& iSettings);

// log(1 - (1 - p)^N) for p = exp(iLogPgen) <= 1 and N >= 1.
double LogPsexSingle(double iLogPgen, unsigned long iN);

// log P(X >= iFrom) for X ~ Binomial(iN, exp(iLogPgen)), 1 <= iFrom <= iN.
double LogBinomialTail(double iLogPgen, unsigned long iN, unsigned long iFrom);

// A probability given by its natural logarithm, in six significant digits
// even where the double underflows ("1.23457e-400000"); "1" for log 0.
std::string FormatLogProbability(double iLogValue);
