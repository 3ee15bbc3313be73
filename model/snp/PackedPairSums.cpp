/*
 * Turns pairs of isolates into the sums that allele-frequency distances are made of. Biallelic
 * loci go by way of counts: AddTileCounts adds them up word by word for a tile of pairs, and
 * SumsOfCounts converts a pair's counts into sums. Multi-allelic loci go one at a time through
 * MultiTerms, which looks up or computes the terms of the two cells' classes. Both ways leave out
 * loci that are not complete in both isolates.
 */
#include "snp/PackedPairSums.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "snp/PackedStats.h"

using ClassAlleles = PackedGenotypes::ClassAlleles;

std::vector<AlleleFrequency> CellFrequencies(const ClassAlleles& iCell) {
  // A cell with one allele missing is treated as wholly missing; MultiTerms::Terms recognises it
  // by the empty list.
  if (iCell.first < 0 || iCell.second < 0) return {};
  const auto a = static_cast<std::uint32_t>(iCell.first);
  const auto b = static_cast<std::uint32_t>(iCell.second);
  if (a == b) return {{a, 1.0}};
  return {{a, 0.5}, {b, 0.5}};
}

PairSums SumsOfCounts(const FrequencyCounts& c) {
  // A far cell counts 2 in mDiff and a near one 1. With 10 typed, mDiff 7 and mFar 2, there are 3
  // near and 5 equal cells. The counts are unsigned, so mDiff must be at least twice mFar.
  const std::uint64_t theNear = c.mDiff - 2 * c.mFar;  // cells one allele apart
  const std::uint64_t theEqual = c.mTyped - theNear - c.mFar;
  PairSums theSums;
  theSums.mNumLoci = static_cast<std::int64_t>(c.mTyped);
  LocusTerms& s = theSums.mTerms;
  s.mDiff = static_cast<double>(c.mDiff);
  // A near cell such as 0/0 against 0/1 differs by 0.5 in both frequencies, giving 0.25 + 0.25 =
  // 0.5; a far one gives 1 + 1 = 2. For 3 near and 2 far the sum is 5.5.
  s.mSquares = static_cast<double>(theNear + 4 * c.mFar) * 0.5;
  s.mRogers = static_cast<double>(c.mDiff) * 0.5;
  s.mRoots = static_cast<double>(theEqual);
  // A near cell's root term is the square root of 0.5, which is not exact in binary, so these
  // cells are kept as a whole count.
  s.mRootHalves = static_cast<std::int64_t>(theNear);
  // Equal homozygotes give 1, equal heterozygotes and near cells 0.5, far cells 0. With 5 equal, 1
  // of them heterozygous, and 3 near: 4 + 2 = 6.
  s.mProducts = static_cast<double>(theEqual - c.mHetBoth) + static_cast<double>(c.mHetBoth + theNear) * 0.5;
  s.mSelf1 = static_cast<double>(c.mTyped - c.mHetA) + static_cast<double>(c.mHetA) * 0.5;
  s.mSelf2 = static_cast<double>(c.mTyped - c.mHetB) + static_cast<double>(c.mHetB) * 0.5;
  return theSums;
}

// The answer serves as iHets of AddTileCounts. With the heterozygote counts left at zero,
// mProducts, mSelf1 and mSelf2 would treat the cells as homozygous.
bool NeedsHets(DistanceMethod iMethod) {
  return iMethod == DistanceMethod::kNei || iMethod == DistanceMethod::kReynolds;
}

namespace {

template <bool kHets, int kPloidy>
[[gnu::always_inline]] inline void AddTileCountsBody(const PackedGenotypes& iData, std::size_t iFirstA,
                                                     std::size_t iEndA, std::size_t iFirstB, std::size_t iEndB,
                                                     FrequencyCounts* oTile) {
  constexpr std::size_t kPlanes = kPloidy == 1 ? kHaploidPlanes : kDiploidPlanes;
  const std::size_t theNumB = iEndB - iFirstB;
  // The planes of the B rows lie interleaved row by row; copying them into one array per plane
  // lets the inner loop run over consecutive words. The arrays hold kPairTile rows, so a longer B
  // range would overrun them.
  alignas(64) std::uint64_t thePlanesB[kPlanes][kPairTile];
  for (std::size_t w = 0; w < iData.NumWords(); ++w) {
    const std::uint64_t* theWords = iData.Word(w, 0);
    for (std::size_t b = 0; b < theNumB; ++b) {
      for (std::size_t p = 0; p < kPlanes; ++p) thePlanesB[p][b] = theWords[(iFirstB + b) * kPlanes + p];
    }
    for (std::size_t a = iFirstA; a < iEndA; ++a) {
      const std::uint64_t* theA = theWords + a * kPlanes;
      FrequencyCounts* theRow = &oTile[(a - iFirstA) * kPairTile];
      // Keeps to pairs with a < b. On a diagonal tile starting at 0, row 3 starts at b = 4; with B
      // starting at 64 it starts at offset 0. When a + 1 is past iEndB the loop does nothing.
      const std::size_t theFirst = std::max(iFirstB, a + 1) - iFirstB;
      for (std::size_t b = theFirst; b < theNumB; ++b) {
        if constexpr (kPloidy == 1) {
          AddHaploidFrequencyCounts(theA[0], theA[1], thePlanesB[0][b], thePlanesB[1][b], theRow[b]);
        } else {
          AddDiploidFrequencyCounts<kHets>(theA[0], theA[1], theA[2], thePlanesB[0][b], thePlanesB[1][b],
                                           thePlanesB[2][b], theRow[b]);
        }
      }
    }
  }
}

#if defined(__x86_64__)
// The same compiled for the processor's popcount instruction.
template <bool kHets, int kPloidy>
[[gnu::target("popcnt")]] void AddTileCountsPopcnt(const PackedGenotypes& iData, std::size_t iFirstA, std::size_t iEndA,
                                                   std::size_t iFirstB, std::size_t iEndB, FrequencyCounts* oTile) {
  // The body must be inlined here to be compiled with the popcnt target.
  AddTileCountsBody<kHets, kPloidy>(iData, iFirstA, iEndA, iFirstB, iEndB, oTile);
}
#endif

template <bool kHets, int kPloidy>
void AddTileCountsOf(const PackedGenotypes& iData, std::size_t iFirstA, std::size_t iEndA, std::size_t iFirstB,
                     std::size_t iEndB, FrequencyCounts* oTile) {
#if defined(__x86_64__)
  // The processor is asked once per instantiation, and later calls reuse the answer.
  static const bool hasPopcount = __builtin_cpu_supports("popcnt") != 0;
  if (hasPopcount) {
    AddTileCountsPopcnt<kHets, kPloidy>(iData, iFirstA, iEndA, iFirstB, iEndB, oTile);
    return;
  }
#endif
  AddTileCountsBody<kHets, kPloidy>(iData, iFirstA, iEndA, iFirstB, iEndB, oTile);
}

}  // namespace

void AddTileCounts(const PackedGenotypes& iData, bool iHets, std::size_t iFirstA, std::size_t iEndA,
                   std::size_t iFirstB, std::size_t iEndB, FrequencyCounts* oTile) {
  // Ploidy and iHets become template arguments here, so the inner loops carry no such tests.
  // Haploid data ignores iHets. Counts are added to oTile, so the caller clears it before a new
  // tile.
  if (iData.Ploidy() == 1) {
    AddTileCountsOf<false, 1>(iData, iFirstA, iEndA, iFirstB, iEndB, oTile);
  } else if (iHets) {
    AddTileCountsOf<true, 2>(iData, iFirstA, iEndA, iFirstB, iEndB, oTile);
  } else {
    AddTileCountsOf<false, 2>(iData, iFirstA, iEndA, iFirstB, iEndB, oTile);
  }
}

// Keeps a reference to iData, which must outlive this object.
MultiTerms::MultiTerms(const PackedGenotypes& iData) : mData(iData), mLoci(iData.NumMulti()) {
  for (std::size_t m = 0; m < mLoci.size(); ++m) {
    Locus& theLocus = mLoci[m];
    const std::size_t K = iData.MultiClasses(m);
    for (std::size_t c = 0; c < K; ++c) theLocus.mFreqs.push_back(CellFrequencies(iData.MultiClass(m, c)));
    // Above 256 classes the table, which grows with the square of K, is left empty and Terms
    // computes each pair when asked.
    if (K > kMaxTabled) continue;
    theLocus.mTable.resize(K * K);
    // Row a, column b: with K = 3, classes 2 and 1 are at 2 * 3 + 1 = 7. Entries of incomplete
    // classes are filled too, but Terms returns before reading them.
    for (std::size_t a = 0; a < K; ++a) {
      for (std::size_t b = 0; b < K; ++b)
        theLocus.mTable[a * K + b] = FrequencyTerms(theLocus.mFreqs[a], theLocus.mFreqs[b]);
    }
  }
}

bool MultiTerms::Terms(std::size_t m, std::size_t a, std::size_t b, LocusTerms& oTerms) const {
  const Locus& theLocus = mLoci[m];
  const std::uint16_t* theCodes = mData.MultiCodes(m);
  const std::size_t x = theCodes[a];
  const std::size_t y = theCodes[b];
  // oTerms is left untouched when false is returned, so callers must test the result before using
  // it.
  if (theLocus.mFreqs[x].empty() || theLocus.mFreqs[y].empty()) return false;
  oTerms = theLocus.mTable.empty() ? FrequencyTerms(theLocus.mFreqs[x], theLocus.mFreqs[y])
                                   : theLocus.mTable[x * theLocus.mFreqs.size() + y];
  return true;
}
