// The per-locus components of theta summed over the usable loci, shared by
// the plain computation from allele texts and the fast one from allele codes:
// both reduce a locus to the same whole-number counts and hand them to
// AddThetaLocus, so that they evaluate the very same expressions.
#pragma once

#include <vector>

struct ThetaSums {
  double mSumQ2 = 0.0;
  double mSumQ3 = 0.0;
  unsigned int mNumLociUsed = 0;
  // Polymorphic loci left out because fewer than 2 chosen populations have
  // data there, or each of them has a single allele (a divisor would be 0).
  std::vector<unsigned int> mUnusableLoci;
};

// The allele counts of one locus, reduced: per chosen population (in sorted
// order) its number of present alleles and the sum of its squared allele
// counts; over the pooled populations the same two and the number of
// distinct alleles.
struct ThetaLocusCounts {
  std::vector<long long> mPopSizes;
  std::vector<long long> mPopSumSquares;
  long long mPooledSize = 0;
  long long mPooledSumSquares = 0;
  int mNumPooledAlleles = 0;
};

void AddThetaLocus(unsigned int iLocus, const ThetaLocusCounts& iCounts, ThetaSums& ioSums);

// Theta from the summed components; not a number when no locus was usable
// or the final divisor is 0.
double ThetaFromSums(const ThetaSums& iSums);
