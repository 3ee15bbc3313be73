// Pairwise Phi_ST: for every two populations, the one-level analysis of
// molecular variance of their isolates alone, from the same distances, each
// tested by permuting those isolates between the two. The pairs are taken in
// order (1-2, 1-3, ..., 2-3, ...), their permutations drawn in turn from one
// generator, so a seed gives the same matrices for any number of jobs.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

#include "distance/Amova.h"
#include "distance/AmovaReport.h"

struct PairwiseAmova {
  std::size_t mNumPops = 0;
  std::vector<AmovaPhi> mPhis;  // [p * mNumPops + q] for p < q; not a number where a pair cannot be analysed
  long mNumRandomizations = 0;
  const AmovaPhi& At(std::size_t p, std::size_t q) const { return mPhis[p < q ? p * mNumPops + q : q * mNumPops + p]; }
};

// Every two populations of iDesign (its lowest level); a pair where neither
// population has two isolates has no Phi_ST.
PairwiseAmova CalcPairwiseAmova(const DistanceMatrix& iDistances, const AmovaDesign& iDesign, long iNumRandomizations,
                                yarl::RandomService& ioRng, unsigned int iNumJobs);

// The file: a title, the opening iOpening writes, the design and the
// randomisations, then the Phi_ST matrix (a header line of the populations'
// names, a line per population), and with randomisations the matrix of P
// values below it, headed "P"; tab-separated, 0 and no P value on the diagonal.
void WritePairwiseAmovaFile(std::ostream& oStream, const ResultFileOpening& iOpening, const std::string& iDesignNote,
                            const std::vector<std::string>& iPopNames, const PairwiseAmova& iResult);
