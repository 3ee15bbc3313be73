/*
 * Computes distance matrices over packed genotypes, one for each weighting of the sites, between
 * isolates or between populations. For isolates, whole-number weights are split into binary
 * digits, the biallelic sites of each digit are counted by tiles of pairs, and multi-allelic sites
 * are added pair by pair. For populations, the constructor reduces the data to allele copies and
 * frequencies, and Compute adds their terms site by site. Both computations keep a reference to
 * the store, which must outlive them. The last function works cell by cell, without planes or
 * tiles.
 */
#include "snp/PackedLocusTerms.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>

#include "Assert.h"
#include "distance/DistanceSums.h"
#include "snp/PackedAlleleCopies.h"
#include "snp/PackedPairSums.h"
#include "snp/PackedStats.h"

namespace {

using ClassAlleles = PackedGenotypes::ClassAlleles;

// Tiles cut short at the last isolate still use the full buffer and row stride.
constexpr std::size_t kTileCells = kPairTile * kPairTile;

// A weight as the whole number it must be.
std::uint64_t WholeWeight(double iWeight) {
  // The bound is 2^32, so a weight has at most 32 binary digits. A NaN fails the comparisons too.
  YARL_ASSERT(iWeight >= 0 && iWeight == std::floor(iWeight) && iWeight < 4294967296.0);
  return static_cast<std::uint64_t>(iWeight);
}

// The matrices sized for n units, the diagonal 0.
void SizeMatrices(std::size_t iNumMatrices, std::size_t n, std::vector<DistanceMatrix>& oMatrices) {
  // Resizing may keep old values in reused matrices and only the diagonal is reset, so callers
  // must write every other cell.
  oMatrices.resize(iNumMatrices);
  for (DistanceMatrix& theMatrix : oMatrices) {
    theMatrix.mSize = n;
    theMatrix.mValues.resize(n * n);
    for (std::size_t i = 0; i < n; ++i) theMatrix.mValues[i * n + i] = 0.0;
  }
}

class PackedIsolateComputation final : public DistanceComputation {
 public:
  PackedIsolateComputation(const PackedGenotypes& iData, DistanceMethod iMethod)
      : mData(iData), mMethod(iMethod), mMulti(iData) {
    YARL_ASSERT(iMethod != DistanceMethod::kBruvo);
  }

  std::size_t NumUnits() const override { return mData.NumSamples(); }
  std::size_t NumLoci() const override { return mData.NumSites(); }

  void Compute(const std::vector<std::vector<double>>& iWeights,
               std::vector<DistanceMatrix>& oMatrices) const override {
    SizeMatrices(iWeights.size(), NumUnits(), oMatrices);
    // One set of buffers serves all weightings; ComputeTile clears those it uses before adding to
    // them.
    Scratch theScratch;
    for (std::size_t r = 0; r < iWeights.size(); ++r) ComputeOne(iWeights[r], theScratch, oMatrices[r]);
  }

 private:
  struct Scratch {
    // Counts of one plane take 32 bits; the weighted sums take 64, since a count is shifted left
    // by up to 31.
    std::vector<std::uint32_t> mDiss = std::vector<std::uint32_t>(kTileCells);
    std::vector<std::uint64_t> mDissSums = std::vector<std::uint64_t>(kTileCells);
    std::vector<FrequencyCounts> mCounts = std::vector<FrequencyCounts>(kTileCells);
  };
  // The bit planes of one weighting, plane b at [b]; a multi-allelic locus
  // and its weight.
  struct Planes {
    // Owns the subsets that mPlanes points to; an entry of mPlanes may instead point to the full
    // store.
    std::vector<PackedGenotypes> mSubsets;
    std::vector<const PackedGenotypes*> mPlanes;
    std::vector<std::pair<std::size_t, std::uint64_t>> mMulti;
  };

  // Writes each biallelic weight in binary: a site of weight 5 goes into planes 0 and 2, as 1 + 4
  // = 5. Multi-allelic sites keep their weight whole, and those of weight 0 are dropped.
  Planes SplitWeights(const std::vector<double>& iWeights) const {
    YARL_ASSERT(iWeights.size() == mData.NumSites());
    Planes thePlanes;
    std::uint64_t theMax = 0;
    for (std::size_t k = 0; k < iWeights.size(); ++k) {
      const std::uint64_t w = WholeWeight(iWeights[k]);
      if (mData.IsBiallelic(k)) {
        theMax = std::max(theMax, w);
      } else if (w > 0) {
        thePlanes.mMulti.emplace_back(mData.IndexInKind(k), w);
      }
    }
    // A largest weight of 5 gives 3 planes, and 0 gives none.
    const int theNumPlanes = std::bit_width(theMax);
    // Room for all subsets is reserved beforehand because mPlanes keeps pointers to them, which a
    // reallocation would leave dangling.
    thePlanes.mSubsets.reserve(static_cast<std::size_t>(theNumPlanes));
    std::vector<std::size_t> theSites;
    for (int b = 0; b < theNumPlanes; ++b) {
      theSites.clear();
      for (std::size_t k = 0; k < iWeights.size(); ++k) {
        if (mData.IsBiallelic(k) && ((WholeWeight(iWeights[k]) >> b) & 1) != 0) theSites.push_back(k);
      }
      // Every site of a store without multi-allelic ones: the store itself.
      if (theSites.size() == mData.NumSites()) {
        thePlanes.mPlanes.push_back(&mData);
      } else {
        // A digit that no site has still gets an empty plane, because the position in mPlanes is
        // the power of two: if all weights are 4, planes 0 and 1 are empty.
        thePlanes.mSubsets.push_back(mData.Subset(theSites));
        thePlanes.mPlanes.push_back(&thePlanes.mSubsets.back());
      }
    }
    // Moving the vectors out keeps the pointers into mSubsets valid; a copy of Planes would point
    // into the original.
    return thePlanes;
  }

  void ComputeOne(const std::vector<double>& iWeights, Scratch& ioScratch, DistanceMatrix& ioMatrix) const {
    const Planes thePlanes = SplitWeights(iWeights);
    const std::size_t n = mData.NumSamples();
    const std::size_t theNumTiles = (n + kPairTile - 1) / kPairTile;
    for (std::size_t t = 0; t < theNumTiles; ++t) {
      // Tiles below the diagonal are skipped, as each distance is stored for both orders: 3 tiles
      // a side leave 6 to compute instead of 9.
      for (std::size_t u = t; u < theNumTiles; ++u) {
        const std::size_t theFirstA = t * kPairTile;
        const std::size_t theFirstB = u * kPairTile;
        ComputeTile(thePlanes, theFirstA, std::min(n, theFirstA + kPairTile), theFirstB,
                    std::min(n, theFirstB + kPairTile), ioScratch, ioMatrix);
      }
    }
  }

  void ComputeTile(const Planes& iPlanes, std::size_t iFirstA, std::size_t iEndA, std::size_t iFirstB,
                   std::size_t iEndB, Scratch& ioScratch, DistanceMatrix& ioMatrix) const {
    const std::size_t n = mData.NumSamples();
    const auto theCell = [&](std::size_t a, std::size_t b) { return (a - iFirstA) * kPairTile + (b - iFirstB); };
    const auto theStore = [&](std::size_t a, std::size_t b, double iValue) {
      ioMatrix.mValues[a * n + b] = iValue;
      ioMatrix.mValues[b * n + a] = iValue;
    };
    if (mMethod == DistanceMethod::kDiss) {
      std::vector<std::uint64_t>& theSums = ioScratch.mDissSums;
      std::fill(theSums.begin(), theSums.end(), 0);
      for (std::size_t b = 0; b < iPlanes.mPlanes.size(); ++b) {
        std::fill(ioScratch.mDiss.begin(), ioScratch.mDiss.end(), 0);
        AddPairTileDistances(*iPlanes.mPlanes[b], iFirstA, iEndA, iFirstB, iEndB, ioScratch.mDiss.data());
        // Widened before the shift so that high planes lose no bits. A site of weight 5 at
        // distance 1 adds 1 from plane 0 and 4 from plane 2.
        for (std::size_t c = 0; c < kTileCells; ++c) theSums[c] += std::uint64_t{ioScratch.mDiss[c]} << b;
      }
      for (const auto& [m, w] : iPlanes.mMulti) {
        const std::uint16_t* theCodes = mData.MultiCodes(m);
        const std::uint8_t* theDistances = mData.MultiDistances(m);
        const std::size_t theK = mData.MultiClasses(m);
        for (std::size_t a = iFirstA; a < iEndA; ++a) {
          // In a tile on the diagonal, a + 1 keeps to pairs above it; in the others iFirstB is
          // already at least that large.
          for (std::size_t b = std::max(iFirstB, a + 1); b < iEndB; ++b) {
            theSums[theCell(a, b)] += w * theDistances[theCodes[a] * theK + theCodes[b]];
          }
        }
      }
      for (std::size_t a = iFirstA; a < iEndA; ++a) {
        for (std::size_t b = std::max(iFirstB, a + 1); b < iEndB; ++b) {
          // The weighted sum is stored as it is, without FinishDistance.
          theStore(a, b, static_cast<double>(theSums[theCell(a, b)]));
        }
      }
      return;
    }
    // The planes from the highest down, the counts doubled before each:
    // the sum of 2^b times the counts of plane b.
    std::vector<FrequencyCounts>& theCounts = ioScratch.mCounts;
    std::fill(theCounts.begin(), theCounts.end(), FrequencyCounts{});
    // With weight 5, a count of 1 stands at 1 after plane 2, at 2 after plane 1 and at 2 * 2 + 1 =
    // 5 after plane 0.
    for (std::size_t b = iPlanes.mPlanes.size(); b-- > 0;) {
      for (FrequencyCounts& c : theCounts) {
        // Each count that the planes add to must be doubled here, or its higher binary digits
        // would weigh too little.
        c.mTyped *= 2;
        c.mDiff *= 2;
        c.mFar *= 2;
        c.mHetA *= 2;
        c.mHetB *= 2;
        c.mHetBoth *= 2;
      }
      AddTileCounts(*iPlanes.mPlanes[b], NeedsHets(mMethod), iFirstA, iEndA, iFirstB, iEndB, theCounts.data());
    }
    LocusTerms theTerms;
    for (std::size_t a = iFirstA; a < iEndA; ++a) {
      for (std::size_t b = std::max(iFirstB, a + 1); b < iEndB; ++b) {
        PairSums theSums = SumsOfCounts(theCounts[theCell(a, b)]);
        for (const auto& [m, w] : iPlanes.mMulti) {
          // When Terms returns false, the locus is left out for this pair and theTerms isn't read.
          if (mMulti.Terms(m, a, b, theTerms)) theSums.AddWeighted(theTerms, static_cast<std::int64_t>(w));
        }
        theStore(a, b, FinishDistance(mMethod, theSums));
      }
    }
  }

  const PackedGenotypes& mData;
  DistanceMethod mMethod;
  MultiTerms mMulti;
};

// Distances between populations. The cells are read during construction; Compute then needs just
// the frequencies and the site list, however many weightings it gets.
class PackedPopulationComputation final : public DistanceComputation {
 public:
  PackedPopulationComputation(const PackedGenotypes& iData, const Partition& iPops, DistanceMethod iMethod)
      : mData(iData), mMethod(iMethod), mNumPops(static_cast<std::size_t>(iPops.GetNumParts())) {
    YARL_ASSERT(IsFrequencyMethod(iMethod));
    const std::size_t n = iData.NumSamples();
    // Rows start in population 0, so the parts must cover every row, or a row left out would be
    // counted there. The last row from GetBounds is included in its part.
    std::vector<std::size_t> thePopOf(n);
    for (int p = 0; p < iPops.GetNumParts(); ++p) {
      int theFirst = 0;
      int theLast = 0;
      iPops.GetBounds(p, theFirst, theLast);
      for (int r = theFirst; r <= theLast; ++r) thePopOf[static_cast<std::size_t>(r)] = static_cast<std::size_t>(p);
      // The copies of alleles 0 and 1 in the population's complete cells at each biallelic locus.
      mCopies.push_back(
          BiallelicCopies(iData, static_cast<std::size_t>(theFirst), static_cast<std::size_t>(theLast) + 1));
    }
    // The multi-allelic loci: alleles coded in order of first appearance
    // down the rows, as the text table codes them, since the sums within a
    // locus follow that order.
    mMultiFreqs.resize(iData.NumMulti());
    std::vector<std::uint32_t> theOrder;
    std::vector<std::vector<double>> theCounts(mNumPops);
    // The first pass over the rows settles an allele order shared by all populations, and the
    // second counts copies in that order.
    for (std::size_t i = 0; i < iData.NumMulti(); ++i) {
      theOrder.clear();
      const std::uint16_t* theCodes = iData.MultiCodes(i);
      for (std::size_t r = 0; r < n; ++r) {
        const ClassAlleles& theCell = iData.MultiClass(i, theCodes[r]);
        for (const int theAllele : {theCell.first, theCell.second}) {
          // The present allele of a half-missing cell still takes its place in the order, although
          // the cell is left out of the counts below.
          if (theAllele < 0) continue;
          const auto theAlleleCode = static_cast<std::uint32_t>(theAllele);
          if (std::find(theOrder.begin(), theOrder.end(), theAlleleCode) == theOrder.end()) {
            theOrder.push_back(theAlleleCode);
          }
        }
      }
      for (std::size_t p = 0; p < mNumPops; ++p) theCounts[p].assign(theOrder.size(), 0.0);
      for (std::size_t r = 0; r < n; ++r) {
        const ClassAlleles& theCell = iData.MultiClass(i, theCodes[r]);
        if (theCell.first < 0 || theCell.second < 0) continue;
        // A haploid cell holds its allele twice but counts once; a diploid 2/2 gives two copies.
        const auto theSlots =
            iData.Ploidy() == 1 ? std::vector<int>{theCell.first} : std::vector<int>{theCell.first, theCell.second};
        for (const int theAllele : theSlots) {
          // The first pass has met this allele, so the search succeeds. The rank, not the allele
          // number, becomes the code in the frequencies.
          const auto theRank = static_cast<std::size_t>(
              std::find(theOrder.begin(), theOrder.end(), static_cast<std::uint32_t>(theAllele)) - theOrder.begin());
          theCounts[thePopOf[r]][theRank] += 1.0;
        }
      }
      mMultiFreqs[i].resize(mNumPops);
      for (std::size_t p = 0; p < mNumPops; ++p) {
        double theTotal = 0.0;
        for (const double c : theCounts[p]) theTotal += c;
        for (std::size_t a = 0; a < theOrder.size(); ++a) {
          // Absent alleles are left out. A population without complete cells gets an empty list,
          // and its total of 0 is not divided by. Counts 3 and 1 give 0.75 and 0.25.
          if (theCounts[p][a] > 0) {
            mMultiFreqs[i][p].emplace_back(static_cast<std::uint32_t>(a), theCounts[p][a] / theTotal);
          }
        }
      }
    }
  }

  std::size_t NumUnits() const override { return mNumPops; }
  std::size_t NumLoci() const override { return mData.NumSites(); }

  // With sites in the outer loop, the terms of two populations are worked out once a site and
  // shared by all weightings. This needs R * P * P sums at once, of which those with p < q are
  // used.
  void Compute(const std::vector<std::vector<double>>& iWeights,
               std::vector<DistanceMatrix>& oMatrices) const override {
    const std::size_t P = mNumPops;
    const std::size_t R = iWeights.size();
    std::vector<PairSums> theSums(R * P * P);
    std::vector<std::vector<AlleleFrequency>> theFreqs(P);
    std::vector<std::int64_t> theWeights(R);
    for (std::size_t k = 0; k < mData.NumSites(); ++k) {
      bool isCounted = false;
      for (std::size_t r = 0; r < R; ++r) {
        YARL_ASSERT(iWeights[r].size() == mData.NumSites());
        theWeights[r] = static_cast<std::int64_t>(WholeWeight(iWeights[r][k]));
        isCounted = isCounted || theWeights[r] != 0;
      }
      // A site of weight 0 in every weighting is skipped before its frequencies are worked out.
      if (!isCounted) continue;
      Frequencies(k, theFreqs);
      for (std::size_t p = 0; p < P; ++p) {
        // A population without complete cells here leaves this site out of the sums of its pairs.
        if (theFreqs[p].empty()) continue;
        for (std::size_t q = p + 1; q < P; ++q) {
          if (theFreqs[q].empty()) continue;
          const LocusTerms theTerms = FrequencyTerms(theFreqs[p], theFreqs[q]);
          for (std::size_t r = 0; r < R; ++r) {
            // Ordered by weighting, then p, then q: with P = 3, r = 1, p = 0 and q = 2 the place
            // is (1 * 3 + 0) * 3 + 2 = 11.
            if (theWeights[r] != 0) theSums[(r * P + p) * P + q].AddWeighted(theTerms, theWeights[r]);
          }
        }
      }
    }
    SizeMatrices(R, P, oMatrices);
    for (std::size_t r = 0; r < R; ++r) {
      for (std::size_t p = 0; p < P; ++p) {
        for (std::size_t q = p + 1; q < P; ++q) {
          oMatrices[r].mValues[p * P + q] = oMatrices[r].mValues[q * P + p] =
              FinishDistance(mMethod, theSums[(r * P + p) * P + q]);
        }
      }
    }
  }

 private:
  // Each population's allele frequencies at site k; none where it has no complete cell.
  void Frequencies(std::size_t k, std::vector<std::vector<AlleleFrequency>>& oFreqs) const {
    // The index counts within the site's own kind, which is how mMultiFreqs and mCopies are laid
    // out.
    const std::size_t i = mData.IndexInKind(k);
    if (!mData.IsBiallelic(k)) {
      oFreqs = mMultiFreqs[i];
      return;
    }
    // Two alleles: the order of their two terms leaves every sum as it is.
    for (std::size_t p = 0; p < mNumPops; ++p) {
      // The lists are reused from site to site, and Compute takes an empty one to mean no complete
      // cells.
      oFreqs[p].clear();
      const double theRef = mCopies[p][i * 2];
      const double theAlt = mCopies[p][i * 2 + 1];
      const double theTotal = theRef + theAlt;
      // With no copies both tests fail, so a total of 0 is not divided by. Copies 6 and 2 give
      // 0.75 and 0.25.
      if (theRef > 0) oFreqs[p].emplace_back(0, theRef / theTotal);
      if (theAlt > 0) oFreqs[p].emplace_back(1, theAlt / theTotal);
    }
  }

  const PackedGenotypes& mData;
  DistanceMethod mMethod;
  std::size_t mNumPops;
  std::vector<std::vector<std::uint32_t>> mCopies;                     // per population, as BiallelicCopies
  std::vector<std::vector<std::vector<AlleleFrequency>>> mMultiFreqs;  // per multi-allelic site, per population
};

}  // namespace

// The computation is handed over to the result but refers to iData, which must live as long.
LocusDistanceTerms PackedIsolateDistanceTerms(const PackedGenotypes& iData, DistanceMethod iMethod) {
  return LocusDistanceTerms(std::make_unique<PackedIsolateComputation>(iData, iMethod));
}

// iPops is read during construction alone and need not outlive the call; iData must outlive the
// result.
LocusDistanceTerms PackedPopulationDistanceTerms(const PackedGenotypes& iData, const Partition& iPops,
                                                 DistanceMethod iMethod) {
  return LocusDistanceTerms(std::make_unique<PackedPopulationComputation>(iData, iPops, iMethod));
}

// Decodes both cells anew for each pair, site and weighting, so the time grows with pairs times
// sites and also with the size of the weights.
std::vector<DistanceMatrix> PackedWeightedDistancesPlainly(const PackedGenotypes& iData, DistanceMethod iMethod,
                                                           const std::vector<std::vector<double>>& iWeights) {
  YARL_ASSERT(iMethod != DistanceMethod::kBruvo);
  const std::size_t n = iData.NumSamples();
  std::vector<DistanceMatrix> theMatrices;
  SizeMatrices(iWeights.size(), n, theMatrices);
  for (std::size_t r = 0; r < iWeights.size(); ++r) {
    for (std::size_t a = 0; a < n; ++a) {
      for (std::size_t b = a + 1; b < n; ++b) {
        PairSums theSums;
        for (std::size_t k = 0; k < iData.NumSites(); ++k) {
          const ClassAlleles x = iData.Cell(a, k);
          const ClassAlleles y = iData.Cell(b, k);
          const std::vector<AlleleFrequency> p = CellFrequencies(x);
          const std::vector<AlleleFrequency> q = CellFrequencies(y);
          // Adds the terms once for each unit of weight, three times for weight 3. A weight of 2.5
          // would also add three times, so weights must be whole.
          for (double w = iWeights[r][k]; w > 0; w -= 1) {
            if (iMethod == DistanceMethod::kDiss) {
              // This method takes in incomplete cells too, with the distance PlainCellDistance
              // gives them; the others skip a site where either cell has no frequencies.
              theSums.mTerms.mDiff += PlainCellDistance(iData.Ploidy(), x.first, x.second, y.first, y.second);
            } else if (!p.empty() && !q.empty()) {
              theSums.Add(FrequencyTerms(p, q));
            }
          }
        }
        theMatrices[r].mValues[a * n + b] = theMatrices[r].mValues[b * n + a] = FinishDistance(iMethod, theSums);
      }
    }
  }
  return theMatrices;
}
