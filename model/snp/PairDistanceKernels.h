// The relaxed distance between two isolates summed over 64 loci at a time,
// from bit planes of the packed store (see PackedGenotypes), with the plain
// per-cell distance beside it as the reference the word-level code is
// tested against.
//
// Haploid planes: R (the allele is 0) and A (the allele is 1); a missing
// cell has neither. Diploid planes: R (allele 0 present), A (allele 1
// present) and H (one allele missing); a cell missing both has none.
#pragma once

#include <bit>
#include <cstdint>

inline constexpr int kHaploidPlanes = 2;
inline constexpr int kDiploidPlanes = 3;

// Present cells differ when their alleles do; a missing allele matches any.
// The planes of isolate a (aR, aA) and of isolate b (bR, bA) at one word.
inline int HaploidWordDistance(std::uint64_t aR, std::uint64_t aA, std::uint64_t bR, std::uint64_t bA) {
  const std::uint64_t theBothPresent = (aR | aA) & (bR | bA);
  return std::popcount(theBothPresent & (aA ^ bA));
}
inline int HaploidWordDistance(const std::uint64_t* a, const std::uint64_t* b) {
  return HaploidWordDistance(a[0], a[1], b[0], b[1]);
}

// Two complete cells are 2 apart less their shared alleles: one apart for
// each of R and A that differs. A complete cell and x/? are 1 apart when x
// is not in the complete one, which is when both R and A differ. Two cells
// each with a missing allele, or ?/? and anything, are 0 apart.
inline int DiploidWordDistance(std::uint64_t aR, std::uint64_t aA, std::uint64_t aH, std::uint64_t bR,
                               std::uint64_t bA, std::uint64_t bH) {
  const std::uint64_t theCompleteA = (aR | aA) & ~aH;
  const std::uint64_t theCompleteB = (bR | bA) & ~bH;
  const std::uint64_t theRefDiffers = aR ^ bR;
  const std::uint64_t theAltDiffers = aA ^ bA;
  const std::uint64_t theBothComplete = theCompleteA & theCompleteB;
  const std::uint64_t theOneHalf = (theCompleteA & bH) | (aH & theCompleteB);
  return std::popcount(theBothComplete & (theRefDiffers | theAltDiffers)) +
         std::popcount((theBothComplete | theOneHalf) & theRefDiffers & theAltDiffers);
}
inline int DiploidWordDistance(const std::uint64_t* a, const std::uint64_t* b) {
  return DiploidWordDistance(a[0], a[1], a[2], b[0], b[1], b[2]);
}

// What the allele-frequency distances of two isolates take from their
// biallelic loci, counted over the loci where both cells are complete (a
// haploid allele counts as a homozygous diploid cell): how many (typed),
// the sum of the differences in allele-1 copies (diff), the loci whose
// cells differ by two copies (far), and those where a, b or both are
// heterozygous.
struct FrequencyCounts {
  std::uint64_t mTyped = 0;
  std::uint64_t mDiff = 0;
  std::uint64_t mFar = 0;
  std::uint64_t mHetA = 0;
  std::uint64_t mHetB = 0;
  std::uint64_t mHetBoth = 0;
};

// The counts of 64 loci; kHets: also the heterozygous ones (Nei, Reynolds).
template <bool kHets>
inline void AddDiploidFrequencyCounts(std::uint64_t aR, std::uint64_t aA, std::uint64_t aH, std::uint64_t bR,
                                      std::uint64_t bA, std::uint64_t bH, FrequencyCounts& ioCounts) {
  const std::uint64_t theBoth = ((aR | aA) & ~aH) & ((bR | bA) & ~bH);
  const std::uint64_t theRefDiffers = theBoth & (aR ^ bR);
  const std::uint64_t theAltDiffers = theBoth & (aA ^ bA);
  ioCounts.mTyped += static_cast<std::uint64_t>(std::popcount(theBoth));
  ioCounts.mDiff += static_cast<std::uint64_t>(std::popcount(theRefDiffers) + std::popcount(theAltDiffers));
  ioCounts.mFar += static_cast<std::uint64_t>(std::popcount(theRefDiffers & theAltDiffers));
  if constexpr (kHets) {
    const std::uint64_t theHetA = theBoth & aR & aA;
    const std::uint64_t theHetB = theBoth & bR & bA;
    ioCounts.mHetA += static_cast<std::uint64_t>(std::popcount(theHetA));
    ioCounts.mHetB += static_cast<std::uint64_t>(std::popcount(theHetB));
    ioCounts.mHetBoth += static_cast<std::uint64_t>(std::popcount(theHetA & theHetB));
  }
}
inline void AddHaploidFrequencyCounts(std::uint64_t aR, std::uint64_t aA, std::uint64_t bR, std::uint64_t bA,
                                      FrequencyCounts& ioCounts) {
  const std::uint64_t theBoth = (aR | aA) & (bR | bA);
  const auto theDiffering = static_cast<std::uint64_t>(std::popcount(theBoth & (aA ^ bA)));
  ioCounts.mTyped += static_cast<std::uint64_t>(std::popcount(theBoth));
  ioCounts.mDiff += 2 * theDiffering;
  ioCounts.mFar += theDiffering;
}

// The relaxed distance of two cells from their allele numbers (-1 missing;
// haploid cells use a1 and b1 only), cell by cell, as the text table
// defines it.
int PlainCellDistance(int iPloidy, int a1, int a2, int b1, int b2);
