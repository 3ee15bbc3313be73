// FastTheta: the components of theta for the chosen populations from coded
// alleles, and the shuffle of whole isolates among those populations applied
// to the codes instead of the allele texts. The shuffle draws exactly as
// TessarinModel::ShufflePops over one linkage group of all loci, so a seeded
// run gives the plain computation's replicates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "data/AlleleCodes.h"
#include "plot/Combination.h"
#include "data/Genotypes.h"
#include "RandomService.h"
#include "theta/ThetaSums.h"

class TessarinModel;

class FastTheta {
 public:
  // Codes the model's working data; iSortedPops are the chosen populations, sorted.
  FastTheta(const TessarinModel& iModel, const Combination& iSortedPops);

  ThetaSums Sums() { return Sums(mCodes); }
  // The sums of other codes of the same data (such as a copy of Codes()
  // taken after some shuffles), with this object's scratch.
  ThetaSums Sums(const AlleleCodes& iCodes);
  const AlleleCodes& Codes() const { return mCodes; }
  // One randomisation: every isolate of the chosen populations in turn
  // exchanges its cells with a partner drawn among them, cells that are
  // missing on either side staying put when missing data are fixed.
  void ShufflePops(yarl::RandomService& ioRng, missing_t iDoMissingShuffle);
  // Leaves the codes and ioRng as iNumShuffles calls of ShufflePops would,
  // with the same draws, but moves each locus once, by the permutation of
  // rows the shuffles make up there.
  void ReplayShuffles(yarl::RandomService& ioRng, missing_t iDoMissingShuffle, std::uint64_t iNumShuffles);

 private:
  AlleleCodes mCodes;
  std::vector<std::pair<int, int>> mPopBounds;  // first and last row of each chosen population
  std::vector<int> mPool;                       // the rows of the chosen populations, in order
  std::vector<long long> mCounts;               // scratch: count per allele code
  std::vector<long long> mPooledCounts;         // scratch: pooled count per allele code
};
