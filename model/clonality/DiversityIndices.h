// Indices of genotypic and gene diversity, computed from counts: how many
// isolates carry each multilocus genotype, or how many copies of each allele
// were typed at a locus. Pure functions of the counts; a value that is not
// defined for the counts given is returned as a NaN, which the result files
// write as "N/A".
#pragma once

#include <vector>

// Shannon's index H = -sum p_i ln p_i over the genotype frequencies.
double ShannonIndex(const std::vector<int>& iGenotypeCounts);

// Stoddart and Taylor's G = 1 / sum p_i^2.
double StoddartTaylorIndex(const std::vector<int>& iGenotypeCounts);

// Simpson's lambda = 1 - sum p_i^2.
double SimpsonIndex(const std::vector<int>& iGenotypeCounts);

// Evenness E.5 = (G - 1) / (e^H - 1); undefined for a single genotype.
double EvennessE5(const std::vector<int>& iGenotypeCounts);

// The expected number of genotypes in a sample of g isolates drawn without
// replacement, and its standard error.
struct Rarefaction {
  double mExpected;  // sum over genotypes i of 1 - C(N - N_i, g) / C(N, g)
  double mStdError;  // the square root of the variance of that number
};

// Hurlbert (1971) for the expectation, Heck, van Belle and Simberloff (1975)
// for the variance. The caller keeps 1 <= g <= N.
Rarefaction Rarefy(const std::vector<int>& iGenotypeCounts, int iSampleSize);

// Nei's unbiased gene diversity of one locus, n / (n - 1) (1 - sum p_i^2)
// over the n allele copies typed there; undefined when n < 2.
double NeiGeneDiversity(const std::vector<int>& iAlleleCounts);
