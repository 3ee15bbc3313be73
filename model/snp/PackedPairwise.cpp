/*
 * Computes, for every pair of sites, the sums that the pairwise file's values are made from. A
 * PackedSiteRows is built once per dataset: it sorts each site's isolates into classes of equal
 * cells and keeps a bit row for each class that differs from another. WritePackedPairsRow then
 * lets its jobs read those rows for the cross sums, one first site per item, while the finishing
 * step turns the sums into cells and moves one shared pair index forward. The two limit functions
 * tell beforehand how many sites such a run can take.
 */
#include "snp/PackedPairwise.h"

#include <algorithm>
#include <array>
#include <bit>
#include <ostream>
#include <utility>

#include "Assert.h"
#include "Jobs.h"
#include "diversity/PairwiseCell.h"
#include "snp/PackedStats.h"
#include "snp/PairDistanceKernels.h"

namespace {

using ClassAlleles = PackedGenotypes::ClassAlleles;

int ClassDistance(int iPloidy, const ClassAlleles& a, const ClassAlleles& b) {
  return PlainCellDistance(iPloidy, a.first, a.second, b.first, b.second);
}

// oJoint[x * iNumJ + y]: the isolates in row x of iRowsI and row y of iRowsJ,
// rows of iNumWords words each.
[[gnu::always_inline]] inline void CountJointBody(const std::uint64_t* iRowsI, std::size_t iNumI,
                                                  const std::uint64_t* iRowsJ, std::size_t iNumJ,
                                                  std::size_t iNumWords, std::uint64_t* oJoint) {
  for (std::size_t x = 0; x < iNumI; ++x) {
    const std::uint64_t* theRowX = iRowsI + x * iNumWords;
    for (std::size_t y = 0; y < iNumJ; ++y) {
      const std::uint64_t* theRowY = iRowsJ + y * iNumWords;
      std::uint64_t theCount = 0;
      for (std::size_t w = 0; w < iNumWords; ++w) {
        theCount += static_cast<std::uint64_t>(std::popcount(theRowX[w] & theRowY[w]));
      }
      oJoint[x * iNumJ + y] = theCount;
    }
  }
}

#if defined(__x86_64__)
// The same with the processor's popcount instruction, taken when it has one
// (the portable build counts bits in a library call).
[[gnu::target("popcnt")]] void CountJointPopcnt(const std::uint64_t* iRowsI, std::size_t iNumI,
                                                const std::uint64_t* iRowsJ, std::size_t iNumJ, std::size_t iNumWords,
                                                std::uint64_t* oJoint) {
  // The body is forced inline, so its std::popcount is compiled under this function's target
  // attribute; an ordinary call would run code built for the portable target.
  CountJointBody(iRowsI, iNumI, iRowsJ, iNumJ, iNumWords, oJoint);
}
#endif

void CountJoint(const std::uint64_t* iRowsI, std::size_t iNumI, const std::uint64_t* iRowsJ, std::size_t iNumJ,
                std::size_t iNumWords, std::uint64_t* oJoint) {
#if defined(__x86_64__)
  // The processor is asked once, at the first call. Initialising a local static is guarded by the
  // language, which matters because several jobs can arrive here together.
  static const bool hasPopcount = __builtin_cpu_supports("popcnt") != 0;
  if (hasPopcount) {
    CountJointPopcnt(iRowsI, iNumI, iRowsJ, iNumJ, iNumWords, oJoint);
    return;
  }
#endif
  CountJointBody(iRowsI, iNumI, iRowsJ, iNumJ, iNumWords, oJoint);
}

}  // namespace

// Counts in double, so large numbers of sites cannot wrap round. With one dataset, 4472 sites make
// 9,997,156 pairs and pass the second limit, while 4473 make 10,001,628 and fail it.
bool IsPairwiseAffordable(std::size_t iNumSamples, std::size_t iNumSites, std::size_t iNumDatasets) {
  const double theSitePairs = 0.5 * static_cast<double>(iNumSites) * (static_cast<double>(iNumSites) - 1.0);
  return IsPrCompatAffordable(iNumSamples, iNumSites, iNumDatasets) &&
         theSitePairs * static_cast<double>(iNumDatasets) <= kMaxPairwiseValues;
}

std::size_t MaxPairwiseSites(std::size_t iNumSamples, std::size_t iNumDatasets) {
  // Affordability falls as sites are added: the last affordable number by bisection.
  std::size_t theLow = 1;
  std::size_t theHigh = 1;
  // A single site has no pairs and costs nothing, so the search starts from an affordable number.
  // Doubling ends with theLow affordable and theHigh not; were the answer 4472, it would stop at
  // 4096 and 8192.
  while (IsPairwiseAffordable(iNumSamples, theHigh, iNumDatasets)) {
    theLow = theHigh;
    theHigh *= 2;
  }
  // Each step keeps theLow affordable and theHigh not, so when they are neighbours theLow is the
  // answer.
  while (theHigh - theLow > 1) {
    const std::size_t theMiddle = theLow + (theHigh - theLow) / 2;
    (IsPairwiseAffordable(iNumSamples, theMiddle, iNumDatasets) ? theLow : theHigh) = theMiddle;
  }
  return theLow;
}

PackedSiteRows::PackedSiteRows(const PackedGenotypes& iData) {
  const std::size_t n = iData.NumSamples();
  const int thePloidy = iData.Ploidy();
  // Rounded up to whole words: 64 isolates take one, 65 take two.
  mNumWords = (n + 63) / 64;
  mSites.resize(iData.NumSites());
  std::vector<ClassAlleles> theClasses;
  std::vector<std::uint64_t> theCounts;
  std::vector<std::uint32_t> theClassOf(n);
  std::vector<std::uint32_t> theKept;
  for (std::size_t k = 0; k < iData.NumSites(); ++k) {
    // The site's classes in order of their first isolate.
    theClasses.clear();
    theCounts.clear();
    for (std::size_t r = 0; r < n; ++r) {
      const ClassAlleles theCell = iData.Cell(r, k);
      auto theFound = std::find(theClasses.begin(), theClasses.end(), theCell);
      if (theFound == theClasses.end()) {
        theClasses.push_back(theCell);
        theCounts.push_back(0);
        theFound = theClasses.end() - 1;
      }
      const auto c = static_cast<std::size_t>(theFound - theClasses.begin());
      theClassOf[r] = static_cast<std::uint32_t>(c);
      ++theCounts[c];
    }
    // Only the classes some other class is apart from take part; their steps.
    Site& theSite = mSites[k];
    const std::uint32_t kNone = ~std::uint32_t{0};
    // theKept turns a class number among all the site's classes into its row number, or kNone if
    // it gets no row. If only classes 0 and 2 of three are apart, it becomes 0, kNone, 1 and the
    // one step joins rows 0 and 1.
    theKept.assign(theClasses.size(), kNone);
    for (std::size_t x = 0; x < theClasses.size(); ++x) {
      for (std::size_t y = x + 1; y < theClasses.size(); ++y) {
        const auto d = static_cast<std::uint64_t>(ClassDistance(thePloidy, theClasses[x], theClasses[y]));
        if (d == 0) continue;
        for (const std::size_t c : {x, y}) {
          if (theKept[c] == kNone) theKept[c] = static_cast<std::uint32_t>(theSite.mNumClasses++);
        }
        theSite.mSteps.push_back({theKept[x], theKept[y], d});
        // Every isolate of one class paired with every isolate of the other is at distance d, and
        // pairs within a class add nothing. Counts 3 and 2 at distance 2 add 12 to the sum and 24
        // to the sum of squares.
        theSite.mSum += d * theCounts[x] * theCounts[y];
        theSite.mSumSq += d * d * theCounts[x] * theCounts[y];
      }
    }
    // Taken before the resize, while the size of mRows still marks the end of the earlier sites'
    // rows. It counts rows, not words; Row multiplies by mNumWords.
    theSite.mFirstRow = mRows.size() / mNumWords;
    mRows.resize(mRows.size() + theSite.mNumClasses * mNumWords, 0);
    // Taken after the resize, which may move the storage.
    std::uint64_t* theRows = mRows.data() + theSite.mFirstRow * mNumWords;
    for (std::size_t r = 0; r < n; ++r) {
      const std::uint32_t c = theKept[theClassOf[r]];
      // Isolate 70 is bit 6 of word 1. An isolate of a class without a row sets no bit, so it
      // drops out of every count in CrossSum.
      if (c != kNone) theRows[c * mNumWords + r / 64] |= std::uint64_t{1} << (r % 64);
    }
  }
}

std::uint64_t PackedSiteRows::CrossSum(std::size_t i, std::size_t j) const {
  const Site& theI = mSites[i];
  const Site& theJ = mSites[j];
  // Without steps all distances at that site are 0, and so is every product; such a site has no
  // rows to count either.
  if (theI.mSteps.empty() || theJ.mSteps.empty()) return 0;
  // N(x, y) for every two classes taking part; a diploid biallelic site has 5.
  constexpr std::size_t kSmall = 64;
  std::array<std::uint64_t, kSmall> theSmall;  // every cell used is written first
  std::vector<std::uint64_t> theLarge;
  const std::size_t theNumJ = theJ.mNumClasses;
  std::uint64_t* theJoint = theSmall.data();
  // Up to 64 counts fit on the stack, which spares an allocation for most small pairs of sites: 5
  // by 5 classes need 25, while 9 by 8 need 72 and go to the vector.
  if (theI.mNumClasses * theNumJ > kSmall) {
    theLarge.assign(theI.mNumClasses * theNumJ, 0);
    theJoint = theLarge.data();
  }
  CountJoint(Row(theI, 0), theI.mNumClasses, Row(theJ, 0), theNumJ, mNumWords, theJoint);
  std::uint64_t theSum = 0;
  for (const Step& e : theI.mSteps) {
    const std::uint64_t* theX = &theJoint[e.mX * theNumJ];
    const std::uint64_t* theX2 = &theJoint[e.mY * theNumJ];
    for (const Step& f : theJ.mSteps) {
      // The two products are the two ways a pair of isolates can be apart at both sites. With
      // counts 3, 1 in the first row and 0, 2 in the second, both distances 1, the sum is 3 * 2 +
      // 1 * 0 = 6.
      theSum += e.mDistance * f.mDistance * (theX[f.mX] * theX2[f.mY] + theX[f.mY] * theX2[f.mX]);
    }
  }
  return theSum;
}

// Uses the same ClassDistance as the packed rows, so comparing the two tests the grouping and
// counting, not the distance itself.
std::uint64_t CrossSumPlainly(const PackedGenotypes& iData, std::size_t i, std::size_t j) {
  std::uint64_t theSum = 0;
  for (std::size_t a = 0; a < iData.NumSamples(); ++a) {
    for (std::size_t b = a + 1; b < iData.NumSamples(); ++b) {
      theSum += static_cast<std::uint64_t>(ClassDistance(iData.Ploidy(), iData.Cell(a, i), iData.Cell(b, i)) *
                                           ClassDistance(iData.Ploidy(), iData.Cell(a, j), iData.Cell(b, j)));
    }
  }
  return theSum;
}

void WritePackedPairsRow(const PackedGenotypes& iData, const std::vector<double>& iVarDist, unsigned int iNumJobs,
                         std::ostream& oStream, std::vector<double>& ioRVals, std::vector<char>& oHits,
                         bool iIsObserved) {
  const std::size_t n = iData.NumSamples();
  const std::size_t L = iData.NumSites();
  YARL_ASSERT(iVarDist.size() == L && ioRVals.size() == L * (L - 1) / 2);
  // Starts every pair at 0, since theFinish writes only the 1s.
  if (!iIsObserved) oHits.assign(ioRVals.size(), 0);
  // Complete before any job starts and only read afterwards, so the jobs can share it without a
  // lock.
  const PackedSiteRows theRows(iData);
  const auto theNumPairsIso = static_cast<double>(n * (n - 1) / 2);
  // The place of a pair in ioRVals and oHits: with 4 sites, site 0 has places 0 to 2, site 1 has 3
  // and 4, site 2 has 5. It is right only while theFinish takes the sites one at a time in
  // ascending order.
  std::size_t thePair = 0;
  // Item i: the cross sums of site i with every later site, where both vary.
  const auto theWork = [&](unsigned int, std::size_t i, std::vector<std::uint64_t>& oSums) {
    oSums.assign(L - i - 1, 0);
    if (iVarDist[i] == 0.0) return;
    for (std::size_t j = i + 1; j < L; ++j) {
      if (iVarDist[j] != 0.0) oSums[j - i - 1] = theRows.CrossSum(i, j);
    }
  };
  const auto theFinish = [&](std::size_t i, const std::vector<std::uint64_t>& iSums) {
    for (std::size_t j = i + 1; j < L; ++j, ++thePair) {
      // The distance over both sites is d_i + d_j, so its square brings in twice the cross sum.
      // Locus sums 8 and 9 with equal sums of squares and a cross sum of 6 give 17 and 8 + 9 + 12
      // = 29. Passed as a function, the totals are formed only when called for.
      const auto theSums = [&] {
        return std::pair(static_cast<double>(theRows.LocusSum(i) + theRows.LocusSum(j)),
                         static_cast<double>(theRows.LocusSumSq(i) + theRows.LocusSumSq(j) + 2 * iSums[j - i - 1]));
      };
      const bool isReached =
          WritePairwiseCell(oStream, iVarDist[i], iVarDist[j], theNumPairsIso, theSums, ioRVals[thePair], iIsObserved);
      if (isReached) oHits[thePair] = 1;
    }
  };
  // The last site has no later partner and needs no item; the test for L > 0 keeps L - 1 from
  // wrapping round.
  yarl::RunInOrder<std::vector<std::uint64_t>>(
      std::max(iNumJobs, 1u), L > 0 ? L - 1 : 0, [](std::size_t, std::vector<std::uint64_t>&) {}, theWork, theFinish);
  oStream << "\n";
}
