#include "snp/PackedDistances.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "Assert.h"
#include "Jobs.h"
#include "distance/DistanceSums.h"
#include "snp/PackedAlleleCopies.h"
#include "snp/PackedStats.h"
#include "snp/PairDistanceKernels.h"

namespace {

using ClassAlleles = PackedGenotypes::ClassAlleles;

// The allele frequencies of a cell; none when it is not complete.
std::vector<AlleleFrequency> CellFrequencies(const ClassAlleles& iCell) {
  if (iCell.first < 0 || iCell.second < 0) return {};
  const auto a = static_cast<std::uint32_t>(iCell.first);
  const auto b = static_cast<std::uint32_t>(iCell.second);
  if (a == b) return {{a, 1.0}};
  return {{a, 0.5}, {b, 0.5}};
}

// The sums of the biallelic loci typed in both isolates, from their counts.
// Every value is a multiple of 1/2 far below 2^53: exact, as the text
// table's sums of the same terms are.
PairSums SumsOfCounts(const FrequencyCounts& c) {
  const std::uint64_t theNear = c.mDiff - 2 * c.mFar;  // cells one allele apart
  const std::uint64_t theEqual = c.mTyped - theNear - c.mFar;
  PairSums theSums;
  theSums.mNumLoci = static_cast<std::int64_t>(c.mTyped);
  LocusTerms& s = theSums.mTerms;
  s.mDiff = static_cast<double>(c.mDiff);
  s.mSquares = static_cast<double>(theNear + 4 * c.mFar) * 0.5;
  s.mRogers = static_cast<double>(c.mDiff) * 0.5;
  s.mRoots = static_cast<double>(theEqual);
  s.mRootHalves = static_cast<std::int64_t>(theNear);
  s.mProducts = static_cast<double>(theEqual - c.mHetBoth) + static_cast<double>(c.mHetBoth + theNear) * 0.5;
  s.mSelf1 = static_cast<double>(c.mTyped - c.mHetA) + static_cast<double>(c.mHetA) * 0.5;
  s.mSelf2 = static_cast<double>(c.mTyped - c.mHetB) + static_cast<double>(c.mHetB) * 0.5;
  return theSums;
}

// Nei's and Reynolds' distances need the heterozygous cells counted.
bool NeedsHets(DistanceMethod iMethod) {
  return iMethod == DistanceMethod::kNei || iMethod == DistanceMethod::kReynolds;
}

constexpr std::size_t kTileCells = kPairTile * kPairTile;

template <bool kHets, int kPloidy>
[[gnu::always_inline]] inline void AddTileCountsBody(const PackedGenotypes& iData, std::size_t iFirstA,
                                                     std::size_t iEndA, std::size_t iFirstB, std::size_t iEndB,
                                                     FrequencyCounts* oTile) {
  constexpr std::size_t kPlanes = kPloidy == 1 ? kHaploidPlanes : kDiploidPlanes;
  const std::size_t theNumB = iEndB - iFirstB;
  alignas(64) std::uint64_t thePlanesB[kPlanes][kPairTile];
  for (std::size_t w = 0; w < iData.NumWords(); ++w) {
    const std::uint64_t* theWords = iData.Word(w, 0);
    for (std::size_t b = 0; b < theNumB; ++b) {
      for (std::size_t p = 0; p < kPlanes; ++p) thePlanesB[p][b] = theWords[(iFirstB + b) * kPlanes + p];
    }
    for (std::size_t a = iFirstA; a < iEndA; ++a) {
      const std::uint64_t* theA = theWords + a * kPlanes;
      FrequencyCounts* theRow = &oTile[(a - iFirstA) * kPairTile];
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
[[gnu::target("popcnt")]] void AddTileCountsPopcnt(const PackedGenotypes& iData, std::size_t iFirstA,
                                                   std::size_t iEndA, std::size_t iFirstB, std::size_t iEndB,
                                                   FrequencyCounts* oTile) {
  AddTileCountsBody<kHets, kPloidy>(iData, iFirstA, iEndA, iFirstB, iEndB, oTile);
}
#endif

template <bool kHets, int kPloidy>
void AddTileCountsOf(const PackedGenotypes& iData, std::size_t iFirstA, std::size_t iEndA, std::size_t iFirstB,
                     std::size_t iEndB, FrequencyCounts* oTile) {
#if defined(__x86_64__)
  static const bool hasPopcount = __builtin_cpu_supports("popcnt") != 0;
  if (hasPopcount) {
    AddTileCountsPopcnt<kHets, kPloidy>(iData, iFirstA, iEndA, iFirstB, iEndB, oTile);
    return;
  }
#endif
  AddTileCountsBody<kHets, kPloidy>(iData, iFirstA, iEndA, iFirstB, iEndB, oTile);
}

void AddTileCounts(const PackedGenotypes& iData, bool iHets, std::size_t iFirstA, std::size_t iEndA,
                   std::size_t iFirstB, std::size_t iEndB, FrequencyCounts* oTile) {
  if (iData.Ploidy() == 1) {
    AddTileCountsOf<false, 1>(iData, iFirstA, iEndA, iFirstB, iEndB, oTile);
  } else if (iHets) {
    AddTileCountsOf<true, 2>(iData, iFirstA, iEndA, iFirstB, iEndB, oTile);
  } else {
    AddTileCountsOf<false, 2>(iData, iFirstA, iEndA, iFirstB, iEndB, oTile);
  }
}

// The multi-allelic loci: each class's frequencies, and the terms of every
// two complete classes when the classes are few.
class MultiTerms {
 public:
  explicit MultiTerms(const PackedGenotypes& iData) : mData(iData), mLoci(iData.NumMulti()) {
    for (std::size_t m = 0; m < mLoci.size(); ++m) {
      Locus& theLocus = mLoci[m];
      const std::size_t K = iData.MultiClasses(m);
      for (std::size_t c = 0; c < K; ++c) theLocus.mFreqs.push_back(CellFrequencies(iData.MultiClass(m, c)));
      if (K > kMaxTabled) continue;
      theLocus.mTable.resize(K * K);
      for (std::size_t a = 0; a < K; ++a) {
        for (std::size_t b = 0; b < K; ++b) theLocus.mTable[a * K + b] = FrequencyTerms(theLocus.mFreqs[a], theLocus.mFreqs[b]);
      }
    }
  }
  // Adds what locus m adds to the pair of rows a, b when both are complete there.
  void Add(std::size_t m, std::size_t a, std::size_t b, PairSums& ioSums) const {
    const Locus& theLocus = mLoci[m];
    const std::uint16_t* theCodes = mData.MultiCodes(m);
    const std::size_t x = theCodes[a];
    const std::size_t y = theCodes[b];
    if (theLocus.mFreqs[x].empty() || theLocus.mFreqs[y].empty()) return;
    if (theLocus.mTable.empty()) {
      ioSums.Add(FrequencyTerms(theLocus.mFreqs[x], theLocus.mFreqs[y]));
    } else {
      ioSums.Add(theLocus.mTable[x * theLocus.mFreqs.size() + y]);
    }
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

// Scratch of one thread: a tile of each kind.
struct TileScratch {
  std::vector<std::uint32_t> mDiss = std::vector<std::uint32_t>(kTileCells);
  std::vector<FrequencyCounts> mCounts = std::vector<FrequencyCounts>(kTileCells);
  std::vector<PairSums> mSums = std::vector<PairSums>(kTileCells);
};

// The distances of the pairs a < b of a tile into the matrix, both halves.
void ComputeTile(const PackedGenotypes& iData, const MultiTerms& iMulti, DistanceMethod iMethod,
                 std::size_t iFirstA, std::size_t iEndA, std::size_t iFirstB, std::size_t iEndB, TileScratch& ioScratch,
                 DistanceMatrix& ioMatrix) {
  const std::size_t n = iData.NumSamples();
  const auto theStore = [&](std::size_t a, std::size_t b, double iValue) {
    ioMatrix.mValues[a * n + b] = iValue;
    ioMatrix.mValues[b * n + a] = iValue;
  };
  if (iMethod == DistanceMethod::kDiss) {
    std::fill(ioScratch.mDiss.begin(), ioScratch.mDiss.end(), 0);
    AddPairTileDistances(iData, iFirstA, iEndA, iFirstB, iEndB, ioScratch.mDiss.data());
    for (std::size_t a = iFirstA; a < iEndA; ++a) {
      for (std::size_t b = std::max(iFirstB, a + 1); b < iEndB; ++b) {
        theStore(a, b, static_cast<double>(ioScratch.mDiss[(a - iFirstA) * kPairTile + (b - iFirstB)]));
      }
    }
    return;
  }
  std::fill(ioScratch.mCounts.begin(), ioScratch.mCounts.end(), FrequencyCounts{});
  AddTileCounts(iData, NeedsHets(iMethod), iFirstA, iEndA, iFirstB, iEndB, ioScratch.mCounts.data());
  for (std::size_t a = iFirstA; a < iEndA; ++a) {
    for (std::size_t b = std::max(iFirstB, a + 1); b < iEndB; ++b) {
      const std::size_t theCell = (a - iFirstA) * kPairTile + (b - iFirstB);
      ioScratch.mSums[theCell] = SumsOfCounts(ioScratch.mCounts[theCell]);
    }
  }
  for (std::size_t m = 0; m < iData.NumMulti(); ++m) {
    for (std::size_t a = iFirstA; a < iEndA; ++a) {
      for (std::size_t b = std::max(iFirstB, a + 1); b < iEndB; ++b) {
        iMulti.Add(m, a, b, ioScratch.mSums[(a - iFirstA) * kPairTile + (b - iFirstB)]);
      }
    }
  }
  for (std::size_t a = iFirstA; a < iEndA; ++a) {
    for (std::size_t b = std::max(iFirstB, a + 1); b < iEndB; ++b) {
      theStore(a, b, FinishDistance(iMethod, ioScratch.mSums[(a - iFirstA) * kPairTile + (b - iFirstB)]));
    }
  }
}

DistanceMatrix ZeroMatrix(std::size_t n) {
  DistanceMatrix theMatrix;
  theMatrix.mSize = n;
  theMatrix.mValues.assign(n * n, 0.0);
  return theMatrix;
}

}  // namespace

DistanceMatrix PackedIsolateDistances(const PackedGenotypes& iData, DistanceMethod iMethod, unsigned int iNumJobs) {
  YARL_ASSERT(iMethod != DistanceMethod::kBruvo);
  const std::size_t n = iData.NumSamples();
  DistanceMatrix theMatrix = ZeroMatrix(n);
  const MultiTerms theMulti(iData);
  const std::size_t theNumTiles = (n + kPairTile - 1) / kPairTile;
  std::vector<TileScratch> theScratch(std::max(iNumJobs, 1u));
  // One item: the pairs whose first isolate is in tile t. Every pair is
  // written by one item only, so the items need no lock.
  const auto theWork = [&](unsigned int iWorker, std::size_t t, char&) {
    const std::size_t theFirstA = t * kPairTile;
    const std::size_t theEndA = std::min(n, theFirstA + kPairTile);
    for (std::size_t u = t; u < theNumTiles; ++u) {
      ComputeTile(iData, theMulti, iMethod, theFirstA, theEndA, u * kPairTile, std::min(n, (u + 1) * kPairTile),
                  theScratch[iWorker], theMatrix);
    }
  };
  yarl::RunInOrder<char>(
      iNumJobs, theNumTiles, [](std::size_t, char&) {}, theWork, [](std::size_t, char&) {});
  return theMatrix;
}

DistanceMatrix PackedIsolateDistancesPlainly(const PackedGenotypes& iData, DistanceMethod iMethod) {
  YARL_ASSERT(iMethod != DistanceMethod::kBruvo);
  const std::size_t n = iData.NumSamples();
  DistanceMatrix theMatrix = ZeroMatrix(n);
  for (std::size_t a = 0; a < n; ++a) {
    for (std::size_t b = a + 1; b < n; ++b) {
      PairSums theSums;
      for (std::size_t k = 0; k < iData.NumSites(); ++k) {
        const ClassAlleles x = iData.Cell(a, k);
        const ClassAlleles y = iData.Cell(b, k);
        if (iMethod == DistanceMethod::kDiss) {
          theSums.mTerms.mDiff += PlainCellDistance(iData.Ploidy(), x.first, x.second, y.first, y.second);
          continue;
        }
        const std::vector<AlleleFrequency> p = CellFrequencies(x);
        const std::vector<AlleleFrequency> q = CellFrequencies(y);
        if (!p.empty() && !q.empty()) theSums.Add(FrequencyTerms(p, q));
      }
      theMatrix.mValues[a * n + b] = theMatrix.mValues[b * n + a] = FinishDistance(iMethod, theSums);
    }
  }
  return theMatrix;
}

DistanceMatrix PackedPopulationDistances(const PackedGenotypes& iData, const Partition& iPops, DistanceMethod iMethod) {
  YARL_ASSERT(IsFrequencyMethod(iMethod));
  const std::size_t n = iData.NumSamples();
  const auto theNumPops = static_cast<std::size_t>(iPops.GetNumParts());
  std::vector<std::size_t> thePopOf(n);
  for (int p = 0; p < iPops.GetNumParts(); ++p) {
    int theFirst = 0;
    int theLast = 0;
    iPops.GetBounds(p, theFirst, theLast);
    for (int r = theFirst; r <= theLast; ++r) thePopOf[static_cast<std::size_t>(r)] = static_cast<std::size_t>(p);
  }
  // The copies of alleles 0 and 1 in each population's complete cells at each biallelic locus.
  std::vector<std::vector<std::uint32_t>> theCopies;
  for (int p = 0; p < iPops.GetNumParts(); ++p) {
    int theFirst = 0;
    int theLast = 0;
    iPops.GetBounds(p, theFirst, theLast);
    theCopies.push_back(BiallelicCopies(iData, static_cast<std::size_t>(theFirst), static_cast<std::size_t>(theLast) + 1));
  }
  std::vector<PairSums> theSums(theNumPops * theNumPops);
  std::vector<std::vector<AlleleFrequency>> theFreqs(theNumPops);
  std::vector<std::uint32_t> theOrder;            // a multi-allelic locus's alleles in order of first appearance
  std::vector<std::vector<double>> theCounts(theNumPops);
  for (std::size_t k = 0; k < iData.NumSites(); ++k) {
    const std::size_t i = iData.IndexInKind(k);
    for (std::size_t p = 0; p < theNumPops; ++p) theFreqs[p].clear();
    if (iData.IsBiallelic(k)) {
      // Two alleles: the order of their two terms leaves every sum as it is.
      for (std::size_t p = 0; p < theNumPops; ++p) {
        const double theRef = theCopies[p][i * 2];
        const double theAlt = theCopies[p][i * 2 + 1];
        const double theTotal = theRef + theAlt;
        if (theRef > 0) theFreqs[p].emplace_back(0, theRef / theTotal);
        if (theAlt > 0) theFreqs[p].emplace_back(1, theAlt / theTotal);
      }
    } else {
      // Alleles coded in order of first appearance down the rows, as the
      // text table codes them: the sums within a locus follow that order.
      theOrder.clear();
      const std::uint16_t* theCodes = iData.MultiCodes(i);
      for (std::size_t r = 0; r < n; ++r) {
        const ClassAlleles& theCell = iData.MultiClass(i, theCodes[r]);
        for (const int theAllele : {theCell.first, theCell.second}) {
          if (theAllele < 0) continue;
          const auto theAlleleCode = static_cast<std::uint32_t>(theAllele);
          if (std::find(theOrder.begin(), theOrder.end(), theAlleleCode) == theOrder.end()) {
            theOrder.push_back(theAlleleCode);
          }
        }
      }
      for (std::size_t p = 0; p < theNumPops; ++p) theCounts[p].assign(theOrder.size(), 0.0);
      for (std::size_t r = 0; r < n; ++r) {
        const ClassAlleles& theCell = iData.MultiClass(i, theCodes[r]);
        if (theCell.first < 0 || theCell.second < 0) continue;
        const auto theSlots = iData.Ploidy() == 1 ? std::vector<int>{theCell.first}
                                                  : std::vector<int>{theCell.first, theCell.second};
        for (const int theAllele : theSlots) {
          const auto theRank = static_cast<std::size_t>(
              std::find(theOrder.begin(), theOrder.end(), static_cast<std::uint32_t>(theAllele)) - theOrder.begin());
          theCounts[thePopOf[r]][theRank] += 1.0;
        }
      }
      for (std::size_t p = 0; p < theNumPops; ++p) {
        double theTotal = 0.0;
        for (const double c : theCounts[p]) theTotal += c;
        for (std::size_t a = 0; a < theOrder.size(); ++a) {
          if (theCounts[p][a] > 0) theFreqs[p].emplace_back(static_cast<std::uint32_t>(a), theCounts[p][a] / theTotal);
        }
      }
    }
    for (std::size_t p = 0; p < theNumPops; ++p) {
      if (theFreqs[p].empty()) continue;
      for (std::size_t q = p + 1; q < theNumPops; ++q) {
        if (!theFreqs[q].empty()) theSums[p * theNumPops + q].Add(FrequencyTerms(theFreqs[p], theFreqs[q]));
      }
    }
  }
  DistanceMatrix theMatrix = ZeroMatrix(theNumPops);
  for (std::size_t p = 0; p < theNumPops; ++p) {
    for (std::size_t q = p + 1; q < theNumPops; ++q) {
      theMatrix.mValues[p * theNumPops + q] = theMatrix.mValues[q * theNumPops + p] =
          FinishDistance(iMethod, theSums[p * theNumPops + q]);
    }
  }
  return theMatrix;
}
