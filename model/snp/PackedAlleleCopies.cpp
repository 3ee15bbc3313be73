/*
 * Counts allele copies over a run of rows, leaving out cells whose call is incomplete. Biallelic
 * sites are taken 64 at a time from the bit planes of a word; a multi-allelic site goes through
 * each row's class code to the pair of alleles behind it. A complete diploid cell adds two copies
 * either way.
 */
#include "snp/PackedAlleleCopies.h"

#include <algorithm>
#include <bit>

std::vector<std::uint32_t> BiallelicCopies(const PackedGenotypes& iData, std::size_t iFirst, std::size_t iEnd) {
  std::vector<std::uint32_t> theCopies(iData.NumBiallelic() * 2, 0);
  const auto theAdd = [&](std::size_t w, std::uint64_t iMask, std::size_t iAllele) {
    // Turns once per set bit, as iMask & (iMask - 1) drops the lowest one. Bit 3 of word 2 for
    // allele 1 raises entry (2 * 64 + 3) * 2 + 1 = 263.
    for (; iMask != 0; iMask &= iMask - 1) {
      theCopies[(w * 64 + static_cast<std::size_t>(std::countr_zero(iMask))) * 2 + iAllele] += 1;
    }
  };
  for (std::size_t w = 0; w < iData.NumWords(); ++w) {
    for (std::size_t r = iFirst; r < iEnd; ++r) {
      const std::uint64_t* p = iData.Word(w, r);
      if (iData.Ploidy() == 1) {
        theAdd(w, p[0], 0);
        theAdd(w, p[1], 1);
        continue;
      }
      // A homozygous cell's allele twice: once for carrying it, once more for lacking the other.
      const std::uint64_t theComplete = (p[0] | p[1]) & ~p[2];
      theAdd(w, theComplete & p[0], 0);
      theAdd(w, theComplete & p[0] & ~p[1], 0);
      theAdd(w, theComplete & p[1], 1);
      theAdd(w, theComplete & p[1] & ~p[0], 1);
    }
  }
  return theCopies;
}

std::vector<std::uint32_t> MultiAlleleCopies(const PackedGenotypes& iData, std::size_t m, std::size_t iFirst,
                                             std::size_t iEnd) {
  // Stays -1 when no class has an allele, which makes the result empty.
  int theLargest = -1;
  for (std::size_t c = 0; c < iData.MultiClasses(m); ++c) {
    theLargest = std::max({theLargest, iData.MultiClass(m, c).first, iData.MultiClass(m, c).second});
  }
  std::vector<std::uint32_t> theCopies(static_cast<std::size_t>(theLargest + 1), 0);
  const std::uint16_t* theCodes = iData.MultiCodes(m);
  for (std::size_t r = iFirst; r < iEnd; ++r) {
    const auto [a, b] = iData.MultiClass(m, theCodes[r]);
    // One missing allele drops the whole cell, its known allele included.
    if (a < 0 || b < 0) continue;
    ++theCopies[static_cast<std::size_t>(a)];
    if (iData.Ploidy() == 2) ++theCopies[static_cast<std::size_t>(b)];
  }
  return theCopies;
}
