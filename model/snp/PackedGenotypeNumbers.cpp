#include "snp/PackedGenotypeNumbers.h"

#include <cstdint>
#include <unordered_map>

namespace {

// The planes of 64 cells of a row with every cell that misses an allele
// made wholly missing: the text table's genotypes tell such cells apart
// from none ("?" whatever the other allele).
void TypedPlanes(const PackedGenotypes& iData, std::size_t w, std::size_t r, std::uint64_t (&oPlanes)[2]) {
  const std::uint64_t* x = iData.Word(w, r);
  const std::uint64_t theHalf = iData.NumPlanes() == 3 ? x[2] : 0;
  oPlanes[0] = x[0] & ~theHalf;
  oPlanes[1] = x[1] & ~theHalf;
}

// A multi-allelic cell's class, every class with a missing allele as one.
std::uint32_t TypedClass(const PackedGenotypes& iData, std::size_t m, std::size_t r) {
  constexpr std::uint32_t kMissing = 0x10000;
  const std::uint16_t theCode = iData.MultiCodes(m)[r];
  const auto [a, b] = iData.MultiClass(m, theCode);
  return a < 0 || b < 0 ? kMissing : theCode;
}

// Whether rows a and b hold the same genotype.
bool AreRowsEqual(const PackedGenotypes& iData, std::size_t a, std::size_t b) {
  for (std::size_t w = 0; w < iData.NumWords(); ++w) {
    std::uint64_t x[2];
    std::uint64_t y[2];
    TypedPlanes(iData, w, a, x);
    TypedPlanes(iData, w, b, y);
    if (x[0] != y[0] || x[1] != y[1]) return false;
  }
  for (std::size_t m = 0; m < iData.NumMulti(); ++m) {
    if (TypedClass(iData, m, a) != TypedClass(iData, m, b)) return false;
  }
  return true;
}

// A hash of a row's genotype (64-bit mixing; equal genotypes hash equal).
std::uint64_t HashRow(const PackedGenotypes& iData, std::size_t r) {
  std::uint64_t theHash = 0x9E3779B97F4A7C15ull;
  const auto theMix = [&theHash](std::uint64_t x) {
    theHash ^= x + 0x9E3779B97F4A7C15ull + (theHash << 6) + (theHash >> 2);
    theHash *= 0xBF58476D1CE4E5B9ull;
  };
  for (std::size_t w = 0; w < iData.NumWords(); ++w) {
    std::uint64_t x[2];
    TypedPlanes(iData, w, r, x);
    theMix(x[0]);
    theMix(x[1]);
  }
  for (std::size_t m = 0; m < iData.NumMulti(); ++m) theMix(TypedClass(iData, m, r));
  return theHash;
}

}  // namespace

std::vector<unsigned int> PackedGenotypeOfRows(const PackedGenotypes& iData) {
  const std::size_t n = iData.NumSamples();
  // The first row of each genotype met so far, by hash.
  std::unordered_multimap<std::uint64_t, std::size_t> theFirstRows;
  std::vector<unsigned int> theGenotypes(n);
  unsigned int theNumGenotypes = 0;
  for (std::size_t r = 0; r < n; ++r) {
    const std::uint64_t theHash = HashRow(iData, r);
    const auto [theBegin, theEnd] = theFirstRows.equal_range(theHash);
    bool isFound = false;
    for (auto it = theBegin; it != theEnd && !isFound; ++it) {
      if (AreRowsEqual(iData, it->second, r)) {
        theGenotypes[r] = theGenotypes[it->second];
        isFound = true;
      }
    }
    if (isFound) continue;
    theGenotypes[r] = theNumGenotypes++;
    theFirstRows.emplace(theHash, r);
  }
  return theGenotypes;
}
