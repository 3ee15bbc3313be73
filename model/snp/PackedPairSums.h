// The sums two isolates of the packed store give the allele-frequency
// distances: the counts of their biallelic loci, 64 loci a word over a tile
// of pairs, made into the sums of DistanceSums, and the terms of their
// multi-allelic loci from a table of every two cell classes. Shared by the
// distances of the data and by their weightings over the loci.
#pragma once

#include <cstddef>
#include <vector>

#include "distance/DistanceSums.h"
#include "snp/PackedGenotypes.h"
#include "snp/PairDistanceKernels.h"

// The allele frequencies of a cell; none when it is not complete.
std::vector<AlleleFrequency> CellFrequencies(const PackedGenotypes::ClassAlleles& iCell);

// The sums of the biallelic loci typed in both isolates, from their counts.
// Every value is a multiple of 1/2 far below 2^53: exact, as the text
// table's sums of the same terms are.
PairSums SumsOfCounts(const FrequencyCounts& iCounts);

// Nei's and Reynolds' distances need the heterozygous cells counted.
bool NeedsHets(DistanceMethod iMethod);

// Adds to oTile[(a - iFirstA) * kPairTile + (b - iFirstB)] the counts of the
// biallelic loci of each pair a < b with a in [iFirstA, iEndA) and b in
// [iFirstB, iEndB) (each range within kPairTile); iHets: also the
// heterozygous ones.
void AddTileCounts(const PackedGenotypes& iData, bool iHets, std::size_t iFirstA, std::size_t iEndA,
                   std::size_t iFirstB, std::size_t iEndB, FrequencyCounts* oTile);

// The multi-allelic loci: each class's frequencies, and the terms of every
// two complete classes when the classes are few.
class MultiTerms {
 public:
  explicit MultiTerms(const PackedGenotypes& iData);
  // The terms of multi-allelic locus m for the rows a and b; false when
  // either cell is not complete.
  bool Terms(std::size_t m, std::size_t a, std::size_t b, LocusTerms& oTerms) const;
  // Adds what locus m adds to the pair of rows a, b when both are complete there.
  void Add(std::size_t m, std::size_t a, std::size_t b, PairSums& ioSums) const {
    LocusTerms theTerms;
    if (Terms(m, a, b, theTerms)) ioSums.Add(theTerms);
  }

 private:
  static constexpr std::size_t kMaxTabled = 256;
  struct Locus {
    std::vector<std::vector<AlleleFrequency>> mFreqs;  // per class; empty: not complete
    std::vector<LocusTerms> mTable;                    // K x K, or empty
  };
  const PackedGenotypes& mData;
  std::vector<Locus> mLoci;
};
