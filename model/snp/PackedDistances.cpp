/*
 * Fills a symmetric matrix of distances between isolates, by tiles spread over jobs or, in the
 * plain variant, cell by cell. Within a tile kDiss is summed in integers and stored directly,
 * while the frequency methods turn biallelic counts into sums, add the multi-allelic sites and
 * only then finish the distance. Each worker reuses its own scratch from tile to tile, and all of
 * them write to one matrix. Population distances are handed on to the terms computed elsewhere.
 */
#include "snp/PackedDistances.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "Assert.h"
#include "Jobs.h"
#include "distance/DistanceSums.h"
#include "snp/PackedLocusTerms.h"
#include "snp/PackedPairSums.h"
#include "snp/PackedStats.h"
#include "snp/PairDistanceKernels.h"

namespace {

using ClassAlleles = PackedGenotypes::ClassAlleles;

// Cells lie row by row with a stride of kPairTile, also in a tile cut short by the last isolates.
constexpr std::size_t kTileCells = kPairTile * kPairTile;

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
  // Mirrors each value; the diagonal is never stored and keeps the 0 of ZeroMatrix.
  const auto theStore = [&](std::size_t a, std::size_t b, double iValue) {
    ioMatrix.mValues[a * n + b] = iValue;
    ioMatrix.mValues[b * n + a] = iValue;
  };
  if (iMethod == DistanceMethod::kDiss) {
    std::fill(ioScratch.mDiss.begin(), ioScratch.mDiss.end(), 0);
    AddPairTileDistances(iData, iFirstA, iEndA, iFirstB, iEndB, ioScratch.mDiss.data());
    for (std::size_t a = iFirstA; a < iEndA; ++a) {
      // On a diagonal tile b starts just past a, so each pair is met once and no isolate is paired
      // with itself; in later tiles iFirstB is already the larger.
      for (std::size_t b = std::max(iFirstB, a + 1); b < iEndB; ++b) {
        // With tiles of 64, isolates 65 and 130 fall in cell (65 - 64) * 64 + (130 - 128) = 66.
        theStore(a, b, static_cast<double>(ioScratch.mDiss[(a - iFirstA) * kPairTile + (b - iFirstB)]));
      }
    }
    return;
  }
  // The counts of the worker's previous tile must go first, as the scratch is shared by all its
  // tiles.
  std::fill(ioScratch.mCounts.begin(), ioScratch.mCounts.end(), FrequencyCounts{});
  AddTileCounts(iData, NeedsHets(iMethod), iFirstA, iEndA, iFirstB, iEndB, ioScratch.mCounts.data());
  for (std::size_t a = iFirstA; a < iEndA; ++a) {
    for (std::size_t b = std::max(iFirstB, a + 1); b < iEndB; ++b) {
      const std::size_t theCell = (a - iFirstA) * kPairTile + (b - iFirstB);
      // Assigned rather than added, which is why mSums needs no clearing.
      ioScratch.mSums[theCell] = SumsOfCounts(ioScratch.mCounts[theCell]);
    }
  }
  // Every pair receives its multi-allelic terms in ascending m, after its biallelic sums.
  // Floating-point sums depend on their order, so changing it could change the last bits.
  for (std::size_t m = 0; m < iData.NumMulti(); ++m) {
    for (std::size_t a = iFirstA; a < iEndA; ++a) {
      for (std::size_t b = std::max(iFirstB, a + 1); b < iEndB; ++b) {
        iMulti.Add(m, a, b, ioScratch.mSums[(a - iFirstA) * kPairTile + (b - iFirstB)]);
      }
    }
  }
  // A separate pass, because a pair's sums are complete only after the last multi-allelic site.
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
  // Rounded up: 130 isolates in tiles of 64 make 3 tiles, the last with 2 isolates.
  const std::size_t theNumTiles = (n + kPairTile - 1) / kPairTile;
  // Indexed by worker number, with at least one entry even for 0 jobs.
  std::vector<TileScratch> theScratch(std::max(iNumJobs, 1u));
  // One item: the pairs whose first isolate is in tile t. Every pair is
  // written by one item only, so the items need no lock.
  const auto theWork = [&](unsigned int iWorker, std::size_t t, char&) {
    const std::size_t theFirstA = t * kPairTile;
    const std::size_t theEndA = std::min(n, theFirstA + kPairTile);
    // Starting at t covers the upper triangle of tiles only. Of 3 tiles, items 0, 1 and 2 compute
    // 3, 2 and 1, so the work shrinks as t grows.
    for (std::size_t u = t; u < theNumTiles; ++u) {
      ComputeTile(iData, theMulti, iMethod, theFirstA, theEndA, u * kPairTile, std::min(n, (u + 1) * kPairTile),
                  theScratch[iWorker], theMatrix);
    }
  };
  // The steps before and after an item are empty and its char result is unused: the work writes
  // straight into theMatrix.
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
        // A locus where either cell has no frequencies adds nothing to the pair's sums, whereas
        // kDiss above hands every cell to PlainCellDistance, missing alleles included.
        if (!p.empty() && !q.empty()) theSums.Add(FrequencyTerms(p, q));
      }
      theMatrix.mValues[a * n + b] = theMatrix.mValues[b * n + a] = FinishDistance(iMethod, theSums);
    }
  }
  return theMatrix;
}

DistanceMatrix PackedPopulationDistances(const PackedGenotypes& iData, const Partition& iPops, DistanceMethod iMethod) {
  return PackedPopulationDistanceTerms(iData, iPops, iMethod).Distances();
}
