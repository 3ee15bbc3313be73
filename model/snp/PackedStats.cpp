/*
 * Computes a dataset's statistics from packed genotypes: groups of matching isolates, diversity,
 * site compatibility and the association indices. ComputeLocusTerms counts the isolates of each
 * cell class at each site and derives the per-site variances and their sums. ComputePackedStats
 * takes those terms, adds up the distances of all pairs of isolates tile by tile through
 * SumPairDistances, and combines the two. Pairs at distance 0 are also kept as bits, from which
 * the groups are formed once every tile is done.
 */
#include "snp/PackedStats.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <numeric>

#include "Jobs.h"
#include "snp/PairDistanceKernels.h"

namespace {

// Sums of squares can pass 64 bits, and adding whole numbers exactly makes the result independent
// of the order of adding. The __extension__ keeps pedantic builds from warning about a type
// outside the standard.
__extension__ using WholeSum = unsigned __int128;
using ClassAlleles = PackedGenotypes::ClassAlleles;

// The classes of a biallelic site, in the order of ClassMasks.
constexpr std::array<ClassAlleles, 3> kHaploidClasses = {{{0, 0}, {1, 1}, {-1, -1}}};
// A missing allele is -1. CountClasses pairs entry c with mask c, and CompatibilityTest takes the
// leading entries as the complete classes, so neither the order here nor that in ClassMasks can
// change alone.
constexpr std::array<ClassAlleles, 6> kDiploidClasses = {{{0, 0}, {0, 1}, {1, 1}, {0, -1}, {1, -1}, {-1, -1}}};

// The cells of each class among 64 isolates of a biallelic word.
int ClassMasks(int iPloidy, const std::uint64_t* p, std::array<std::uint64_t, 6>& oMasks) {
  // The planes p belong to one isolate, and a bit position is one site of the word. Every position
  // falls in exactly one of the classes returned, which is what lets CountClasses find class 0 by
  // subtraction. Haploid data use three masks and leave the rest 0.
  if (iPloidy == 1) {
    oMasks = {p[0], p[1], ~(p[0] | p[1]), 0, 0, 0};
    return 3;
  }
  // Plane r marks allele 0, a allele 1, and h a cell with one allele missing. Bits r = 1, a = 0, h
  // = 1 therefore give class 3, which is {0, -1}; with neither r nor a the cell is wholly missing.
  const std::uint64_t r = p[0], a = p[1], h = p[2];
  oMasks = {r & ~a & ~h, r & a, a & ~r & ~h, r & h, a & h, ~(r | a)};
  return 6;
}

std::span<const ClassAlleles> BiallelicClasses(int iPloidy) {
  if (iPloidy == 1) return kHaploidClasses;
  return kDiploidClasses;
}

// The sum of the allele numbers, a missing allele counting 0: diploid {1, 1} scores 2, {1, -1}
// scores 1 and {0, 2} scores 2.
int ClassScore(int iPloidy, const ClassAlleles& iCell) {
  const int a = std::max(iCell.first, 0);
  return iPloidy == 1 ? a : a + std::max(iCell.second, 0);
}

// The classes of every site with their isolates: biallelic sites from the
// planes, the others from their codes.
struct SiteClasses {
  std::vector<ClassAlleles> mClasses;
  // Isolates in the class at the same place in mClasses. A biallelic site lists all its possible
  // classes, so a count can be 0; it then adds nothing to any product.
  std::vector<std::uint64_t> mCounts;
};

std::vector<SiteClasses> CountClasses(const PackedGenotypes& iData) {
  const std::size_t n = iData.NumSamples();
  const int thePloidy = iData.Ploidy();
  const std::span<const ClassAlleles> theBiClasses = BiallelicClasses(thePloidy);
  // One slot for each bit of each word, so bits past the last biallelic site also have a place to
  // be counted; those slots are not read.
  std::vector<std::array<std::uint64_t, 6>> theBiCounts(iData.NumWords() * 64);
  std::array<std::uint64_t, 6> theMasks{};
  for (std::size_t w = 0; w < iData.NumWords(); ++w) {
    std::array<std::uint64_t, 6>* theCounts = &theBiCounts[w * 64];
    for (std::size_t r = 0; r < n; ++r) {
      const int theNum = ClassMasks(thePloidy, iData.Word(w, r), theMasks);
      // Class 0 is the rest.
      for (int c = 1; c < theNum; ++c) {
        // Clearing the lowest set bit each time visits set bits only: a mask of binary 1010 counts
        // at positions 1 and 3 and stops.
        for (std::uint64_t m = theMasks[c]; m != 0; m &= m - 1) ++theCounts[std::countr_zero(m)][c];
      }
    }
  }
  std::vector<SiteClasses> theSites(iData.NumSites());
  for (std::size_t k = 0; k < iData.NumSites(); ++k) {
    SiteClasses& theSite = theSites[k];
    // The site's place among the sites of its own kind: a bit position for a biallelic site, a
    // table number for another.
    const std::size_t theIndex = iData.IndexInKind(k);
    if (iData.IsBiallelic(k)) {
      theSite.mClasses.assign(theBiClasses.begin(), theBiClasses.end());
      theSite.mCounts.assign(theBiCounts[theIndex].begin(), theBiCounts[theIndex].begin() + theBiClasses.size());
      // Every isolate is in exactly one class, so the rest belong to class 0: of 10 isolates with
      // 2, 1, 0, 0 and 1 in the others, 6 remain. This spares walking the bits of one whole mask
      // per isolate.
      theSite.mCounts[0] = n - std::accumulate(theSite.mCounts.begin() + 1, theSite.mCounts.end(), std::uint64_t{0});
    } else {
      const std::size_t theK = iData.MultiClasses(theIndex);
      for (std::size_t c = 0; c < theK; ++c) theSite.mClasses.push_back(iData.MultiClass(theIndex, c));
      theSite.mCounts.assign(theK, 0);
      const std::uint16_t* theCodes = iData.MultiCodes(theIndex);
      // A code is the isolate's class number at this site, in the order MultiClass lists them.
      for (std::size_t r = 0; r < n; ++r) ++theSite.mCounts[theCodes[r]];
    }
  }
  return theSites;
}

// Σ over pairs j < k of √(V_j·V_k): term by term in the text computation's
// order while that stays affordable, otherwise from the sums.
double SumOfRootProducts(const std::vector<double>& iVariances) {
  double theSum = 0.0;
  // The number of terms grows with the square of the number of loci, hence the limit. The two ways
  // can differ in the last digits, so moving the limit can change printed values.
  if (iVariances.size() <= kMaxRootProductLoci) {
    for (std::size_t j = 0; j < iVariances.size(); ++j) {
      for (std::size_t k = j + 1; k < iVariances.size(); ++k) theSum += std::sqrt(iVariances[j] * iVariances[k]);
    }
    return theSum;
  }
  long double theRoots = 0.0L;
  long double theSquares = 0.0L;
  for (const double v : iVariances) {
    theRoots += std::sqrt(static_cast<long double>(v));
    theSquares += v;
  }
  // The square of the sum of roots holds each variance once and each product of two roots twice.
  // Variances 1, 4 and 9 give (6 * 6 - 14) / 2 = 11, the same as 2 + 3 + 6. Extended precision
  // limits what the subtraction loses.
  return static_cast<double>((theRoots * theRoots - theSquares) / 2.0L);
}

// (Σs² − (Σs/n)·Σs)/n from exact sums, in double, as the text computation's score moments.
double ExactVariance(WholeSum iSum, WholeSum iSumSq, unsigned int iNumValues) {
  // The divisor is n, not n - 1: scores 0, 1 and 2 have sum 3 and sum of squares 5, which gives (5
  // - 3) / 3. The conversion to double comes only after the exact sums are complete.
  const double theSum = static_cast<double>(iSum);
  const double theSumSq = static_cast<double>(iSumSq);
  return (theSumSq - (theSum / iNumValues) * theSum) / iNumValues;
}

// The variance over isolates of each isolate's score summed over all sites.
double TotalScoreVariance(const PackedGenotypes& iData) {
  const std::size_t n = iData.NumSamples();
  std::vector<std::uint64_t> theTotals(n, 0);
  for (std::size_t w = 0; w < iData.NumWords(); ++w) {
    for (std::size_t r = 0; r < n; ++r) {
      const std::uint64_t* p = iData.Word(w, r);
      // Haploid: the allele; diploid: alleles 1 counted, twice at 1/1.
      theTotals[r] += std::popcount(p[1]);
      // Cells with allele 1 alone, nothing missing, are 1/1 and get their second point here. 0/1
      // and 1 with a missing allele keep the one point, as ClassScore gives them.
      if (iData.Ploidy() == 2) theTotals[r] += std::popcount(p[1] & ~p[0] & ~p[2]);
    }
  }
  for (std::size_t m = 0; m < iData.NumMulti(); ++m) {
    const std::uint16_t* theCodes = iData.MultiCodes(m);
    for (std::size_t r = 0; r < n; ++r) {
      theTotals[r] += static_cast<std::uint64_t>(ClassScore(iData.Ploidy(), iData.MultiClass(m, theCodes[r])));
    }
  }
  WholeSum theSum = 0;
  WholeSum theSumSq = 0;
  for (const std::uint64_t t : theTotals) {
    theSum += t;
    // Widened before multiplying, so the square is exact even where 64 bits would wrap round.
    theSumSq += WholeSum{t} * t;
  }
  return ExactVariance(theSum, theSumSq, static_cast<unsigned int>(n));
}

// Whether the two-locus genotypes of two sites form a cycle (the pair is
// incompatible): the distinct genotypes are edges between the alleles of the
// two sites; cells with a missing allele add nothing, nor do diploid cells
// heterozygous at both sites.
class CompatibilityTest {
 public:
  // Gives each site one bit row of isolates per complete class, so HasCycle can test whether two
  // classes share an isolate by ANDing words. Biallelic sites are filled together from the planes,
  // the others cell by cell.
  explicit CompatibilityTest(const PackedGenotypes& iData) : mPloidy(iData.Ploidy()) {
    const std::size_t n = iData.NumSamples();
    mNumWords = (n + 63) / 64;
    mSites.resize(iData.NumSites());
    // Biallelic sites: their complete classes (the first of ClassMasks'),
    // filled from the planes 64 sites at a time.
    const std::span<const ClassAlleles> theBiClasses = BiallelicClasses(mPloidy);
    // The classes without a missing allele: {0, 0} and {1, 1} for haploid data, with {0, 1}
    // between them for diploid data.
    const std::size_t theNumComplete = mPloidy == 1 ? 2 : 3;
    // Leads from a biallelic bit position back to the site number. It has to be filled before the
    // planes are read, since they know only bit positions.
    std::vector<std::size_t> theSiteOfBit(iData.NumBiallelic());
    for (std::size_t k = 0; k < iData.NumSites(); ++k) {
      if (!iData.IsBiallelic(k)) continue;
      theSiteOfBit[iData.IndexInKind(k)] = k;
      mSites[k].mClasses.assign(theBiClasses.begin(), theBiClasses.begin() + static_cast<std::ptrdiff_t>(theNumComplete));
      mSites[k].mRows.assign(theNumComplete * mNumWords, 0);
    }
    std::array<std::uint64_t, 6> theMasks{};
    for (std::size_t w = 0; w < iData.NumWords(); ++w) {
      for (std::size_t r = 0; r < n; ++r) {
        ClassMasks(mPloidy, iData.Word(w, r), theMasks);
        const std::uint64_t theRowBit = std::uint64_t{1} << (r % 64);
        for (std::size_t c = 0; c < theNumComplete; ++c) {
          for (std::uint64_t m = theMasks[c]; m != 0; m &= m - 1) {
            const std::size_t theBit = w * 64 + static_cast<std::size_t>(std::countr_zero(m));
            // Bits come in ascending order, so once one lies past the last biallelic site the rest
            // of this mask does too.
            if (theBit >= theSiteOfBit.size()) break;
            mSites[theSiteOfBit[theBit]].mRows[c * mNumWords + r / 64] |= theRowBit;
          }
        }
      }
    }
    for (std::size_t k = 0; k < iData.NumSites(); ++k) {
      Site& theSite = mSites[k];
      if (iData.IsBiallelic(k)) {
        // The rows were laid out for every complete class, whether or not an isolate has it.
        // Removing the empty ones shortens the loops of HasCycle and leaves mNumAlleles covering
        // only alleles that occur.
        RemoveEmptyClasses(theSite);
        continue;
      }
      for (std::size_t r = 0; r < n; ++r) {
        const ClassAlleles theCell = iData.Cell(r, k);
        // A cell with a missing allele gets no class, so its isolate is in none of the rows and
        // adds no edge.
        if (theCell.first < 0 || theCell.second < 0) continue;
        auto theFound = std::find(theSite.mClasses.begin(), theSite.mClasses.end(), theCell);
        if (theFound == theSite.mClasses.end()) {
          theSite.mClasses.push_back(theCell);
          theSite.mRows.resize(theSite.mRows.size() + mNumWords, 0);
          theFound = theSite.mClasses.end() - 1;
        }
        const auto c = static_cast<std::size_t>(theFound - theSite.mClasses.begin());
        theSite.mRows[c * mNumWords + r / 64] |= std::uint64_t{1} << (r % 64);
      }
      for (const ClassAlleles& theClass : theSite.mClasses) {
        // Relies on second being the larger allele of a class. Allele numbers index the nodes in
        // HasCycle, so this is the largest number plus one even if some number between does not
        // occur.
        theSite.mNumAlleles = std::max(theSite.mNumAlleles, theClass.second + 1);
      }
    }
  }

  // Builds the graph of the two sites' alleles and joins its nodes edge by edge; an edge whose
  // ends are already joined closes a cycle. It reuses mEdges and mParents, so one object cannot
  // serve two threads at once. A site without complete cells has no edges and is compatible with
  // every other.
  bool HasCycle(std::size_t i, std::size_t j) {
    const Site& theI = mSites[i];
    const Site& theJ = mSites[j];
    mEdges.clear();
    for (std::size_t a = 0; a < theI.mClasses.size(); ++a) {
      const auto [x1, y1] = theI.mClasses[a];
      for (std::size_t b = 0; b < theJ.mClasses.size(); ++b) {
        const auto [x2, y2] = theJ.mClasses[b];
        if (mPloidy == 2 && x1 != y1 && x2 != y2) continue;
        // A two-locus genotype is present only if at least one isolate is in both classes.
        if (!Meet(&theI.mRows[a * mNumWords], &theJ.mRows[b * mNumWords])) continue;
        // A homozygous diploid cell at site i reaches both alleles at j: 0/0 with 0/1 gives edges
        // 0-0 and 0-1. If site i is heterozygous, j is homozygous here, and both alleles of i
        // reach the one at j.
        mEdges.emplace_back(x1, x2);
        if (mPloidy == 1) continue;
        if (x1 == y1) {
          mEdges.emplace_back(x1, y2);
        } else {
          mEdges.emplace_back(y1, x2);
        }
      }
    }
    std::sort(mEdges.begin(), mEdges.end());
    // Repeats have to go: a second copy of an edge would find its ends already joined and be taken
    // for a cycle.
    mEdges.erase(std::unique(mEdges.begin(), mEdges.end()), mEdges.end());
    const auto theNumI = static_cast<std::uint32_t>(theI.mNumAlleles);
    // Alleles of site i are nodes from 0, those of site j follow from theNumI. With two alleles at
    // each site, the edges 0-2, 0-3 and 1-2 join all four nodes, so only the fourth combination,
    // 1-3, closes a cycle.
    mParents.resize(theNumI + static_cast<std::size_t>(theJ.mNumAlleles));
    std::iota(mParents.begin(), mParents.end(), std::uint32_t{0});
    for (const auto& [x, y] : mEdges) {
      const std::uint32_t theRootX = Root(static_cast<std::uint32_t>(x));
      const std::uint32_t theRootY = Root(theNumI + static_cast<std::uint32_t>(y));
      if (theRootX == theRootY) return true;
      mParents[theRootX] = theRootY;
    }
    return false;
  }

 private:
  struct Site {
    std::vector<ClassAlleles> mClasses;  // the complete classes present
    std::vector<std::uint64_t> mRows;    // their isolates, mNumWords words each
    int mNumAlleles = 0;
  };
  // Keeps the classes that hold an isolate, and notes the alleles they use.
  void RemoveEmptyClasses(Site& ioSite) const {
    // Moves the kept classes and their rows forward in place, in their old order. theKept never
    // passes c, so no class still to be looked at is overwritten.
    std::size_t theKept = 0;
    for (std::size_t c = 0; c < ioSite.mClasses.size(); ++c) {
      const std::uint64_t* theRows = &ioSite.mRows[c * mNumWords];
      if (std::all_of(theRows, theRows + mNumWords, [](std::uint64_t x) { return x == 0; })) continue;
      ioSite.mClasses[theKept] = ioSite.mClasses[c];
      std::copy(theRows, theRows + mNumWords, &ioSite.mRows[theKept * mNumWords]);
      ioSite.mNumAlleles = std::max(ioSite.mNumAlleles, ioSite.mClasses[c].second + 1);
      ++theKept;
    }
    ioSite.mClasses.resize(theKept);
    ioSite.mRows.resize(theKept * mNumWords);
  }
  // Stops at the first word with a common isolate, since only presence matters, not the number.
  bool Meet(const std::uint64_t* a, const std::uint64_t* b) const {
    for (std::size_t w = 0; w < mNumWords; ++w) {
      if ((a[w] & b[w]) != 0) return true;
    }
    return false;
  }
  // Finds the representative of a's component. On the way each visited node is pointed at its
  // grandparent, which keeps the chains short for later searches and does not change which nodes
  // are joined.
  std::uint32_t Root(std::uint32_t a) {
    while (mParents[a] != a) a = mParents[a] = mParents[mParents[a]];
    return a;
  }
  int mPloidy;
  std::size_t mNumWords = 0;
  std::vector<Site> mSites;
  // Scratch of HasCycle, kept between calls so that testing many pairs of sites does not allocate
  // each time.
  std::vector<std::pair<int, int>> mEdges;
  std::vector<std::uint32_t> mParents;
};

// Isolates a tile of pairs of isolates spans on each side: its distances
// stay in the first level of cache.
constexpr std::size_t kTile = kPairTile;

// Adds to oTile[a - iFirstA][b - iFirstB] the distance of every pair a < b
// of the tile. Word by word, the tile's isolates b are first laid out plane
// by plane, so the loop over b reads each plane in a row and the compiler
// can take several isolates b in one vector operation.
template <int kPloidy>
[[gnu::always_inline]] inline void AddTileDistancesBody(const PackedGenotypes& iData, std::size_t iFirstA,
                                                        std::size_t iEndA, std::size_t iFirstB, std::size_t iEndB,
                                                        std::uint32_t* oTile) {
  constexpr std::size_t kPlanes = kPloidy == 1 ? kHaploidPlanes : kDiploidPlanes;
  const std::size_t theNumB = iEndB - iFirstB;
  // Holds at most kTile isolates, so neither side of a tile may be longer. The alignment suits
  // 512-bit vectors.
  alignas(64) std::uint64_t thePlanesB[kPlanes][kTile];
  for (std::size_t w = 0; w < iData.NumWords(); ++w) {
    const std::uint64_t* theWords = iData.Word(w, 0);  // the isolates' words follow one another
    for (std::size_t b = 0; b < theNumB; ++b) {
      for (std::size_t p = 0; p < kPlanes; ++p) thePlanesB[p][b] = theWords[(iFirstB + b) * kPlanes + p];
    }
    for (std::size_t a = iFirstA; a < iEndA; ++a) {
      const std::uint64_t* theA = theWords + a * kPlanes;
      // Rows of the tile lie kTile apart even when the last tile holds fewer isolates.
      std::uint32_t* theRow = &oTile[(a - iFirstA) * kTile];
      // Leaves out b <= a, so each pair is met once and never an isolate with itself. For iFirstB
      // = 64, isolate a = 10 starts at column 0 and a = 70 at column 7; when no later b is left
      // the loops do not run.
      const std::size_t theFirst = std::max(iFirstB, a + 1) - iFirstB;
      if constexpr (kPloidy == 1) {
        const std::uint64_t aR = theA[0];
        const std::uint64_t aA = theA[1];
        for (std::size_t b = theFirst; b < theNumB; ++b) {
          theRow[b] += static_cast<std::uint32_t>(HaploidWordDistance(aR, aA, thePlanesB[0][b], thePlanesB[1][b]));
        }
      } else {
        const std::uint64_t aR = theA[0];
        const std::uint64_t aA = theA[1];
        const std::uint64_t aH = theA[2];
        for (std::size_t b = theFirst; b < theNumB; ++b) {
          theRow[b] += static_cast<std::uint32_t>(
              DiploidWordDistance(aR, aA, aH, thePlanesB[0][b], thePlanesB[1][b], thePlanesB[2][b]));
        }
      }
    }
  }
  for (std::size_t m = 0; m < iData.NumMulti(); ++m) {
    const std::uint16_t* theCodes = iData.MultiCodes(m);
    const std::uint8_t* theDistances = iData.MultiDistances(m);
    const std::size_t theK = iData.MultiClasses(m);
    for (std::size_t a = iFirstA; a < iEndA; ++a) {
      // The table has theK by theK distances between classes; this is the row of a's class, so the
      // inner loop needs only b's code.
      const std::uint8_t* theFromA = &theDistances[theCodes[a] * theK];
      std::uint32_t* theRow = &oTile[(a - iFirstA) * kTile];
      for (std::size_t b = std::max(iFirstB, a + 1); b < iEndB; ++b) theRow[b - iFirstB] += theFromA[theCodes[b]];
    }
  }
}

#if defined(__x86_64__)
// The same compiled for the processor's popcount instruction, and for its
// 512-bit vectors with a popcount of each 64-bit lane, taken when the
// processor has them (the portable build counts bits in a library call).
template <int kPloidy>
[[gnu::target("popcnt")]] void AddTileDistancesPopcnt(const PackedGenotypes& iData, std::size_t iFirstA,
                                                      std::size_t iEndA, std::size_t iFirstB, std::size_t iEndB,
                                                      std::uint32_t* oTile) {
  // The body is inlined here to be compiled for this function's target, like CountJointPopcnt;
  // each further instruction set needs a wrapper of its own.
  AddTileDistancesBody<kPloidy>(iData, iFirstA, iEndA, iFirstB, iEndB, oTile);
}
template <int kPloidy>
[[gnu::target("popcnt,avx512f,avx512vl,avx512bw,avx512dq,avx512vpopcntdq")]] void AddTileDistancesAvx512(
    const PackedGenotypes& iData, std::size_t iFirstA, std::size_t iEndA, std::size_t iFirstB, std::size_t iEndB,
    std::uint32_t* oTile) {
  AddTileDistancesBody<kPloidy>(iData, iFirstA, iEndA, iFirstB, iEndB, oTile);
}
#endif

template <int kPloidy>
void AddTileDistances(const PackedGenotypes& iData, std::size_t iFirstA, std::size_t iEndA, std::size_t iFirstB,
                      std::size_t iEndB, std::uint32_t* oTile) {
#if defined(__x86_64__)
  // All of these extensions are named in the wrapper's target, so the compiler may use any of
  // them, and a processor without one would stop at an illegal instruction. The fastest version is
  // tried first, and each ploidy's instance remembers its own answer.
  static const bool hasVectorPopcount = __builtin_cpu_supports("avx512vpopcntdq") != 0 &&
                                        __builtin_cpu_supports("avx512vl") != 0 &&
                                        __builtin_cpu_supports("avx512bw") != 0 && __builtin_cpu_supports("avx512dq") != 0;
  if (hasVectorPopcount) {
    AddTileDistancesAvx512<kPloidy>(iData, iFirstA, iEndA, iFirstB, iEndB, oTile);
    return;
  }
  static const bool hasPopcount = __builtin_cpu_supports("popcnt") != 0;
  if (hasPopcount) {
    AddTileDistancesPopcnt<kPloidy>(iData, iFirstA, iEndA, iFirstB, iEndB, oTile);
    return;
  }
#endif
  AddTileDistancesBody<kPloidy>(iData, iFirstA, iEndA, iFirstB, iEndB, oTile);
}

// The greedy grouping (each isolate joins the first earlier leader at
// distance 0) from the pairs at distance 0, row a's later partners in
// iZero[a * iRowWords ...].
void GroupIsolates(const std::vector<std::uint64_t>& iZero, std::size_t n, std::size_t iRowWords,
                   PairDistanceTotals& ioTotals) {
  // A set bit is an isolate not yet taken into an earlier group. Bits past n are set as well, but
  // no row of iZero has a bit there.
  std::vector<std::uint64_t> theFree(iRowWords, ~std::uint64_t{0});
  ioTotals.mNumGroups = 0;
  ioTotals.mMaxGroupSize = 0;
  ioTotals.mGroupSizes.clear();
  for (std::size_t a = 0; a < n; ++a) {
    // An isolate that has joined a leader cannot lead a group itself. Distance 0 need not carry
    // over from pair to pair, so its own partners stay free unless they match the leader too; the
    // isolate order therefore decides the groups.
    if (((theFree[a / 64] >> (a % 64)) & 1) == 0) continue;
    int theSize = 1;
    // Partners come later than a, so earlier words hold none. If isolate 0 has free partners 2 and
    // 5, the group has size 3, both bits are cleared, and isolate 1 is looked at next.
    for (std::size_t w = a / 64; w < iRowWords; ++w) {
      const std::uint64_t theJoining = iZero[a * iRowWords + w] & theFree[w];
      theSize += std::popcount(theJoining);
      theFree[w] &= ~theJoining;
    }
    ++ioTotals.mNumGroups;
    ioTotals.mMaxGroupSize = std::max(ioTotals.mMaxGroupSize, theSize);
    ioTotals.mGroupSizes.push_back(theSize);
  }
}

}  // namespace

bool IsPrCompatAffordable(std::size_t iNumSamples, std::size_t iNumSites, std::size_t iNumDatasets) {
  // The work is one word step per word of isolates, for each pair of sites in each dataset: 1000
  // sites with 100 isolates make 499,500 pairs of two words, 999,000 steps. Doubles keep the
  // product from wrapping round.
  const double theSitePairs = 0.5 * static_cast<double>(iNumSites) * (static_cast<double>(iNumSites) - 1.0);
  return theSitePairs * static_cast<double>((iNumSamples + 63) / 64) * static_cast<double>(iNumDatasets) <=
         kMaxPrCompatWork;
}

PackedLocusTerms ComputeLocusTerms(const PackedGenotypes& iData) {
  const std::size_t n = iData.NumSamples();
  // Needs at least two isolates; with fewer there are no pairs, and the divisions by theNumPairs
  // give no number.
  const double theNumPairs = static_cast<double>(n * (n - 1) / 2);
  const int thePloidy = iData.Ploidy();
  PackedLocusTerms theTerms;
  std::vector<double> theScoreVariances;
  for (const SiteClasses& theSite : CountClasses(iData)) {
    std::uint64_t theSum = 0;
    std::uint64_t theSumSq = 0;
    WholeSum theScoreSum = 0;
    WholeSum theScoreSumSq = 0;
    const std::size_t theK = theSite.mClasses.size();
    for (std::size_t c1 = 0; c1 < theK; ++c1) {
      const auto [a1, a2] = theSite.mClasses[c1];
      const std::uint64_t s = static_cast<std::uint64_t>(ClassScore(thePloidy, theSite.mClasses[c1]));
      theScoreSum += WholeSum{theSite.mCounts[c1]} * s;
      theScoreSumSq += WholeSum{theSite.mCounts[c1]} * s * s;
      for (std::size_t c2 = c1 + 1; c2 < theK; ++c2) {
        const auto [b1, b2] = theSite.mClasses[c2];
        const auto d = static_cast<std::uint64_t>(PlainCellDistance(thePloidy, a1, a2, b1, b2));
        // Distances are the same for all isolates of two classes, so a site costs its number of
        // class pairs rather than its number of isolate pairs.
        const std::uint64_t thePairs = theSite.mCounts[c1] * theSite.mCounts[c2];
        theSum += thePairs * d;
        theSumSq += thePairs * d * d;
      }
    }
    // The square is formed in 128 bits and rounded once on conversion. Class counts 4 and 2 at
    // distance 1 give a sum of 8 over 15 pairs, and a variance of (8 - 64 / 15) / 15, about 0.249.
    const WholeSum theSquaredSum = WholeSum{theSum} * theSum;
    const double theVar =
        (static_cast<double>(theSumSq) - static_cast<double>(theSquaredSum) / theNumPairs) / theNumPairs;
    theTerms.mVarDist.push_back(theVar);
    theTerms.mSumVarDist += theVar;
    theScoreVariances.push_back(ExactVariance(theScoreSum, theScoreSumSq, static_cast<unsigned int>(n)));
  }
  // The sum of the covariances of two different sites' distances cannot exceed this, which makes
  // it the scale of rBarD; mMaxSumCov2 does the same for the scores.
  theTerms.mMaxSumCov1 = SumOfRootProducts(theTerms.mVarDist);
  for (const double v : theScoreVariances) theTerms.mSumVar2 += v;
  theTerms.mMaxSumCov2 = SumOfRootProducts(theScoreVariances);
  return theTerms;
}

// Adds to what oTile already holds, so the caller clears it first. oTile has kTile rows of kTile
// values, and neither range may be longer than kTile.
void AddPairTileDistances(const PackedGenotypes& iData, std::size_t iFirstA, std::size_t iEndA, std::size_t iFirstB,
                          std::size_t iEndB, std::uint32_t* oTile) {
  // Choosing the ploidy here, outside the loops, lets each version be compiled with its number of
  // planes fixed.
  if (iData.Ploidy() == 1) {
    AddTileDistances<1>(iData, iFirstA, iEndA, iFirstB, iEndB, oTile);
  } else {
    AddTileDistances<2>(iData, iFirstA, iEndA, iFirstB, iEndB, oTile);
  }
}

PairDistanceTotals SumPairDistances(const PackedGenotypes& iData, unsigned int iNumJobs) {
  const std::size_t n = iData.NumSamples();
  const std::size_t theRowWords = (n + 63) / 64;
  const std::size_t theNumTiles = (n + kTile - 1) / kTile;
  // Bit b of row a is set when b > a and the two are at distance 0. Only this half is filled,
  // which is the half GroupIsolates reads.
  std::vector<std::uint64_t> theZero(n * theRowWords, 0);
  // One tile of distances per worker, reused for all its items, so running jobs never write to the
  // same tile.
  std::vector<std::vector<std::uint32_t>> theScratch(std::max(iNumJobs, 1u), std::vector<std::uint32_t>(kTile * kTile));
  PairDistanceTotals theTotals;
  // One item: the pairs whose first isolate is in tile t. Each writes only
  // its own rows of theZero, whole words since tiles are 64 wide.
  const auto theWork = [&](unsigned int iWorker, std::size_t t, PairDistanceTotals& oPart) {
    oPart = {};
    std::uint32_t* theTile = theScratch[iWorker].data();
    const std::size_t theFirstA = t * kTile;
    const std::size_t theEndA = std::min(n, theFirstA + kTile);
    // Starts at the diagonal, so each pair of tiles is done once. With three tiles, items 0, 1 and
    // 2 take three, two and one of them, so the items are not equally long.
    for (std::size_t u = t; u < theNumTiles; ++u) {
      const std::size_t theFirstB = u * kTile;
      const std::size_t theEndB = std::min(n, theFirstB + kTile);
      // The distances are added site by site, so anything left from the previous tile would be
      // counted again.
      std::fill(theTile, theTile + kTile * kTile, 0);
      if (iData.Ploidy() == 1) {
        AddTileDistances<1>(iData, theFirstA, theEndA, theFirstB, theEndB, theTile);
      } else {
        AddTileDistances<2>(iData, theFirstA, theEndA, theFirstB, theEndB, theTile);
      }
      for (std::size_t a = theFirstA; a < theEndA; ++a) {
        std::uint64_t theRowSum = 0;
        std::uint64_t theRowSumSq = 0;  // < 64 (2 x 10^6)^2 < 2^64
        for (std::size_t b = std::max(theFirstB, a + 1); b < theEndB; ++b) {
          const std::uint64_t d = theTile[(a - theFirstA) * kTile + (b - theFirstB)];
          theRowSum += d;
          theRowSumSq += d * d;
          if (d == 0) {
            ++oPart.mNumMatching;
            theZero[a * theRowWords + b / 64] |= std::uint64_t{1} << (b % 64);
          }
        }
        oPart.mSum += theRowSum;
        oPart.mSumSq += theRowSumSq;
      }
    }
  };
  // Whole numbers are added, so the totals do not depend on the number of jobs.
  const auto theFinish = [&](std::size_t, const PairDistanceTotals& iPart) {
    theTotals.mSum += iPart.mSum;
    theTotals.mSumSq += iPart.mSumSq;
    theTotals.mNumMatching += iPart.mNumMatching;
  };
  yarl::RunInOrder<PairDistanceTotals>(
      iNumJobs, theNumTiles, [](std::size_t, PairDistanceTotals&) {}, theWork, theFinish);
  // A leader may take isolates from any later tile, so the grouping has to wait until all rows of
  // theZero are complete.
  GroupIsolates(theZero, n, theRowWords, theTotals);
  return theTotals;
}

// Sums each pair's distance directly over the cells, without planes, class tables or tiles. Only
// the grouping step is shared with SumPairDistances, so the sums of the two check each other.
PairDistanceTotals SumPairDistancesPlainly(const PackedGenotypes& iData) {
  const std::size_t n = iData.NumSamples();
  const std::size_t theRowWords = (n + 63) / 64;
  std::vector<std::uint64_t> theZero(n * theRowWords, 0);
  PairDistanceTotals theTotals;
  for (std::size_t a = 0; a < n; ++a) {
    for (std::size_t b = a + 1; b < n; ++b) {
      std::uint64_t d = 0;
      for (std::size_t k = 0; k < iData.NumSites(); ++k) {
        const auto [a1, a2] = iData.Cell(a, k);
        const auto [b1, b2] = iData.Cell(b, k);
        d += static_cast<std::uint64_t>(PlainCellDistance(iData.Ploidy(), a1, a2, b1, b2));
      }
      theTotals.mSum += d;
      theTotals.mSumSq += WholeSum{d} * d;
      if (d == 0) {
        ++theTotals.mNumMatching;
        theZero[a * theRowWords + b / 64] |= std::uint64_t{1} << (b % 64);
      }
    }
  }
  GroupIsolates(theZero, n, theRowWords, theTotals);
  return theTotals;
}

// iTerms has to fit iData. It depends only on how many isolates each class has at each site, so it
// stays valid for a dataset in which every site keeps those counts.
StatRow ComputePackedStats(const PackedGenotypes& iData, const PackedLocusTerms& iTerms, bool iDoPrCompat,
                           unsigned int iNumJobs) {
  const std::size_t n = iData.NumSamples();
  const std::size_t theNumSites = iData.NumSites();
  const double theNumPairs = static_cast<double>(n * (n - 1) / 2);
  const PairDistanceTotals theTotals = SumPairDistances(iData, iNumJobs);
  StatRow theStats{};
  theStats[kNumDiff] = theTotals.mNumGroups;
  theStats[kMaxFreq] = theTotals.mMaxGroupSize;
  // The share of pairs at a distance above 0: 10 isolates make 45 pairs, and with 5 of them
  // matching the value is 40 / 45.
  theStats[kDiver] = static_cast<double>(n * (n - 1) / 2 - theTotals.mNumMatching) / theNumPairs;

  // Stays not a number when the test is left out, so it cannot be mistaken for a computed 0.
  theStats[kPrCompat] = std::nan("");
  if (iDoPrCompat) {
    CompatibilityTest theTest(iData);
    std::size_t theNumIncompatible = 0;
    // Written as i + 1 < theNumSites because theNumSites - 1 would wrap round without sites. One
    // test object serves all pairs, so its rows are built once.
    for (std::size_t i = 0; i + 1 < theNumSites; ++i) {
      for (std::size_t j = i + 1; j < theNumSites; ++j) theNumIncompatible += theTest.HasCycle(i, j) ? 1 : 0;
    }
    const double theNumSitePairs = static_cast<double>(theNumSites * (theNumSites - 1) / 2);
    // The share of compatible pairs of sites. With fewer than two sites this is 0 / 0, again not a
    // number.
    theStats[kPrCompat] = (theNumSitePairs - static_cast<double>(theNumIncompatible)) / theNumSitePairs;
  }

  const double theSum = static_cast<double>(theTotals.mSum);
  const double theSumSq = static_cast<double>(theTotals.mSumSq);
  const double theVarObserved = (theSumSq - (theSum / theNumPairs) * theSum) / theNumPairs;
  // If the sites varied independently, the variance of the summed distance would equal the sum of
  // the site variances and the index would be 0. An observed 0.6 against a sum of 0.4 gives 0.5.
  theStats[kIndAssoc] = theVarObserved / iTerms.mSumVarDist - 1.0;
  // The excess variance is twice the sum of the covariances, hence the 2 in the divisor.
  // Continuing with 0.6 and 0.4, an mMaxSumCov1 of 0.2 gives 0.2 / 0.4 = 0.5. If no site varies,
  // both parts are 0 and the result is not a number.
  theStats[kRBarD] = (theVarObserved - iTerms.mSumVarDist) / (2.0 * iTerms.mMaxSumCov1);
  // The same ratio, with the variance of the isolates' total scores in place of that of the pair
  // distances.
  theStats[kRBarS] = (TotalScoreVariance(iData) - iTerms.mSumVar2) / (2.0 * iTerms.mMaxSumCov2);
  return theStats;
}
