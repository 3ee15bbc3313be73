/*
 * Flags the isolates and the sites that hold a missing cell, by one sweep for each question. Both
 * sweeps read the biallelic loci as whole words, turned into missing bits and cut to the loci in
 * use, and the multi-allelic loci through a table of classes looked up by each cell's code. The
 * sweep for isolates gathers the bits along each row, the one for sites across the rows.
 */
#include "snp/PackedMissing.h"

#include <cstdint>

namespace {

// The bits of word w that hold biallelic sites.
std::uint64_t UsedBits(const PackedGenotypes& iData, std::size_t w) {
  // With 70 loci, word 1 has 6 left and the mask is 0x3f. A full word needs its own branch because
  // shifting a 64-bit value by 64 is undefined. w must stay below NumWords(), or the subtraction
  // could wrap.
  const std::size_t theNumBits = iData.NumBiallelic() - 64 * w;
  return theNumBits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << theNumBits) - 1;
}

// The missing cells of one isolate's word: no allele present, or (diploid)
// one allele missing.
std::uint64_t MissingBits(const std::uint64_t* iPlanes, int iNumPlanes) {
  const std::uint64_t theHalf = iNumPlanes == 3 ? iPlanes[2] : 0;
  // Bits past the last locus also come out set where their planes are zero, so callers mask the
  // result with UsedBits.
  return ~(iPlanes[0] | iPlanes[1]) | theHalf;
}

// Per multi-allelic site m, per class: whether the class misses an allele.
std::vector<std::vector<char>> MissingClasses(const PackedGenotypes& iData) {
  std::vector<std::vector<char>> theMissing(iData.NumMulti());
  for (std::size_t m = 0; m < iData.NumMulti(); ++m) {
    for (std::size_t c = 0; c < iData.MultiClasses(m); ++c) {
      const auto [a, b] = iData.MultiClass(m, c);
      theMissing[m].push_back(a < 0 || b < 0 ? 1 : 0);
    }
  }
  return theMissing;
}

}  // namespace

std::vector<char> PackedRowsWithMissing(const PackedGenotypes& iData) {
  const std::size_t n = iData.NumSamples();
  const int thePlanes = iData.NumPlanes();
  std::vector<std::uint64_t> theMissing(n, 0);
  for (std::size_t w = 0; w < iData.NumWords(); ++w) {
    const std::uint64_t theUsed = UsedBits(iData, w);
    const std::uint64_t* theWords = iData.Word(w, 0);
    for (std::size_t r = 0; r < n; ++r) theMissing[r] |= MissingBits(&theWords[r * thePlanes], thePlanes) & theUsed;
  }
  std::vector<char> theRows(n);
  for (std::size_t r = 0; r < n; ++r) theRows[r] = theMissing[r] != 0 ? 1 : 0;
  const std::vector<std::vector<char>> theClasses = MissingClasses(iData);
  for (std::size_t m = 0; m < iData.NumMulti(); ++m) {
    const std::uint16_t* theCodes = iData.MultiCodes(m);
    for (std::size_t r = 0; r < n; ++r) theRows[r] |= theClasses[m][theCodes[r]];
  }
  return theRows;
}

std::vector<char> PackedSitesWithMissing(const PackedGenotypes& iData) {
  const std::size_t n = iData.NumSamples();
  const int thePlanes = iData.NumPlanes();
  // The biallelic sites with a missing cell, 64 a word.
  std::vector<std::uint64_t> theWordMissing(iData.NumWords(), 0);
  for (std::size_t w = 0; w < iData.NumWords(); ++w) {
    const std::uint64_t* theWords = iData.Word(w, 0);
    std::uint64_t theAny = 0;
    for (std::size_t r = 0; r < n; ++r) theAny |= MissingBits(&theWords[r * thePlanes], thePlanes);
    // The mask is the same for every row, so one cut after the gathering is enough.
    theWordMissing[w] = theAny & UsedBits(iData, w);
  }
  const std::vector<std::vector<char>> theClasses = MissingClasses(iData);
  std::vector<char> theSites(iData.NumSites(), 0);
  for (std::size_t k = 0; k < iData.NumSites(); ++k) {
    const std::size_t i = iData.IndexInKind(k);
    if (iData.IsBiallelic(k)) {
      // i counts among the biallelic sites, not among all sites: i = 70 is bit 6 of word 1.
      theSites[k] = ((theWordMissing[i / 64] >> (i % 64)) & 1) != 0 ? 1 : 0;
      continue;
    }
    const std::uint16_t* theCodes = iData.MultiCodes(i);
    // One missing cell settles the site, so the scan stops there.
    for (std::size_t r = 0; r < n && theSites[k] == 0; ++r) theSites[k] = theClasses[i][theCodes[r]];
  }
  return theSites;
}
