/*
 * Counts allele copies per population at every site and hands them, locus by locus, to
 * AddThetaLocus to build theta's sums. The constructor counts the pooled figures once; each call
 * of Sums then labels the isolates with their population, counts biallelic sites 64 at a time and
 * multi-allelic ones cell by cell, and gets the last population by subtraction at biallelic sites.
 * SetPopOfRows has to run before CountWord, which reads its labels and count limits. The methods
 * share scratch members, so one object serves one thread at a time. PlainPackedThetaSums reaches
 * its sums separately, through Cell and maps.
 */
#include "snp/PackedThetaSums.h"

#include <algorithm>
#include <array>
#include <bit>
#include <map>

#include "Assert.h"

namespace {

// Carry-save adder: the bit sums of a, b and c, as a high and a low word.
inline void CarrySave(std::uint64_t& oHigh, std::uint64_t& oLow, std::uint64_t a, std::uint64_t b, std::uint64_t c) {
  // A full adder in each of the 64 lanes: bits 1, 1, 1 give u = 0, high 1 and low 1, which is 3.
  // The inputs come by value, so an output may also be one of the inputs, as theOnes is in
  // AddSixteen.
  const std::uint64_t u = a ^ b;
  oHigh = (a & b) | (u & c);
  oLow = u ^ c;
}

// Adds 16 words to ioCounts: a tree of carry-save adders keeps the weights
// 1, 2, 4 and 8 in the first four slices and hands the sixteens on once.
void AddSixteen(const std::uint64_t* x, PackedThetaSums::LaneCounts& ioCounts) {
  // These four slices carry over from one batch to the next, so each call adds to what earlier
  // calls left there.
  std::uint64_t& theOnes = ioCounts.mSlices[0];
  std::uint64_t& theTwos = ioCounts.mSlices[1];
  std::uint64_t& theFours = ioCounts.mSlices[2];
  std::uint64_t& theEights = ioCounts.mSlices[3];
  std::uint64_t theTwosA = 0, theTwosB = 0, theFoursA = 0, theFoursB = 0, theEightsA = 0, theEightsB = 0;
  std::uint64_t theSixteens = 0;
  // Every adder takes the running slice and two words of the same weight, and passes one word of
  // twice the weight on: eight adders for the ones, four for the twos, two for the fours, one for
  // the eights. A lane set in all 16 words, starting from zero, ends with the four slices at 0 and
  // theSixteens at 1.
  CarrySave(theTwosA, theOnes, theOnes, x[0], x[1]);
  CarrySave(theTwosB, theOnes, theOnes, x[2], x[3]);
  CarrySave(theFoursA, theTwos, theTwos, theTwosA, theTwosB);
  CarrySave(theTwosA, theOnes, theOnes, x[4], x[5]);
  CarrySave(theTwosB, theOnes, theOnes, x[6], x[7]);
  CarrySave(theFoursB, theTwos, theTwos, theTwosA, theTwosB);
  CarrySave(theEightsA, theFours, theFours, theFoursA, theFoursB);
  CarrySave(theTwosA, theOnes, theOnes, x[8], x[9]);
  CarrySave(theTwosB, theOnes, theOnes, x[10], x[11]);
  CarrySave(theFoursA, theTwos, theTwos, theTwosA, theTwosB);
  CarrySave(theTwosA, theOnes, theOnes, x[12], x[13]);
  CarrySave(theTwosB, theOnes, theOnes, x[14], x[15]);
  CarrySave(theFoursB, theTwos, theTwos, theTwosA, theTwosB);
  CarrySave(theEightsB, theFours, theFours, theFoursA, theFoursB);
  CarrySave(theSixteens, theEights, theEights, theEightsA, theEightsB);
  // At most one sixteen per lane leaves the tree, since the slices below hold at most 15 and 16
  // more come in. It ripples upwards from slice 4.
  ioCounts.AddAt(4, theSixteens);
}

// Byte j of kSpread[v] is bit j of v.
constexpr std::array<std::uint64_t, 256> MakeSpread() {
  std::array<std::uint64_t, 256> theTable{};
  // Bits 0 and 2 of v = 5 give 0x010001, a 1 in byte 0 and a 1 in byte 2.
  for (std::uint64_t v = 0; v < 256; ++v) {
    for (unsigned j = 0; j < 8; ++j) theTable[v] |= ((v >> j) & 1) << (8 * j);
  }
  return theTable;
}
constexpr std::array<std::uint64_t, 256> kSpread = MakeSpread();

// The 64 lane counts of iCounts into oCounts[0 .. 64).
void ExtractCounts(const PackedThetaSums::LaneCounts& iCounts, std::uint32_t* oCounts) {
  if (iCounts.mNumSlices <= 8) {
    // Eight lanes at once, a byte each: counts below 256 cannot carry.
    for (unsigned theByte = 0; theByte < 8; ++theByte) {
      std::uint64_t theLanes = 0;
      for (int b = 0; b < iCounts.mNumSlices; ++b) {
        // Shifting by b gives the slice its weight within each lane's byte: a lane set in slices 0
        // and 2 collects 1 + 4 = 5.
        theLanes += kSpread[(iCounts.mSlices[static_cast<std::size_t>(b)] >> (8 * theByte)) & 0xFF] << b;
      }
      for (unsigned j = 0; j < 8; ++j) oCounts[8 * theByte + j] = static_cast<std::uint32_t>((theLanes >> (8 * j)) & 0xFF);
    }
    return;
  }
  // With nine slices or more a count may not fit a byte, so each lane is put together bit by bit.
  for (unsigned j = 0; j < 64; ++j) {
    std::uint32_t theCount = 0;
    for (int b = 0; b < iCounts.mNumSlices; ++b) {
      theCount |= static_cast<std::uint32_t>((iCounts.mSlices[static_cast<std::size_t>(b)] >> j) & 1) << b;
    }
    oCounts[j] = theCount;
  }
}

// Sum of squared copy counts of a site with two alleles: 3 copies of allele 1 among 10 give 9 + 49
// = 58.
long long SumSquares(long long iAlt, long long iSize) { return iAlt * iAlt + (iSize - iAlt) * (iSize - iAlt); }

}  // namespace

// The number of slices follows from the largest count: 40 needs six, which hold counts up to 63.
// Slices above mNumSlices keep old values, which does no harm because the loops over slices stop
// there.
void PackedThetaSums::LaneCounts::Reset(std::size_t iMaxCount) {
  // At least five slices: the adder tree hands on sixteens.
  mNumSlices = std::max(5, static_cast<int>(std::bit_width(iMaxCount)));
  YARL_ASSERT(mNumSlices <= kMaxSlices);
  std::fill(mSlices.begin(), mSlices.begin() + mNumSlices, 0);
}

// Binary addition in 64 lanes at once: a lane at 3 that gets 1 at b = 0 clears slices 0 and 1 and
// sets slice 2. A zero x returns without touching a slice.
void PackedThetaSums::LaneCounts::AddAt(int b, std::uint64_t x) {
  for (int i = b; x != 0; ++i) {
    // A carry beyond the last slice means that more was added than Reset made room for.
    YARL_ASSERT(i < mNumSlices);
    const std::uint64_t theCarry = mSlices[static_cast<std::size_t>(i)] & x;
    mSlices[static_cast<std::size_t>(i)] ^= x;
    x = theCarry;
  }
}

// iData is held by reference and must outlive this object and its copies. A copy has its own
// scratch and pooled figures, so copies can work side by side on the same data.
PackedThetaSums::PackedThetaSums(const PackedGenotypes& iData, std::vector<PopRows> iPops)
    : mData(iData), mPops(std::move(iPops)) {
  YARL_ASSERT(!mPops.empty());
  mAltCounts.resize(mPops.size() * 64);
  mSizeCounts.resize(mPops.size() * 64);
  mLocus.mPopSizes.resize(mPops.size());
  mLocus.mPopSumSquares.resize(mPops.size());
  // The pooled counts, from the data's own order: the pool is the same set of cells in any order.
  std::vector<std::uint32_t> theIdentity(iData.NumSamples());
  for (std::size_t r = 0; r < theIdentity.size(); ++r) theIdentity[r] = static_cast<std::uint32_t>(r);
  const std::size_t theNumSites = iData.NumSites();
  mPooledSize.assign(theNumSites, 0);
  mPooledAlt.assign(theNumSites, 0);
  mPooledSumSquares.assign(theNumSites, 0);
  mNumPooledAlleles.assign(theNumSites, 0);
  // All populations are counted here, the last one too, because the totals that Sums subtracts
  // from do not exist yet.
  SetPopOfRows(theIdentity, mPops.size());
  for (std::size_t k = 0; k < theNumSites; ++k) {
    if (iData.IsBiallelic(k)) {
      const std::size_t theBit = iData.IndexInKind(k);
      // The counts of a word serve all its sites, so this relies on biallelic sites being numbered
      // in site order. Multi-allelic sites in between leave mAltCounts and mSizeCounts untouched.
      if (theBit % 64 == 0) CountWord(theBit / 64);
      long long theAlt = 0;
      for (std::size_t p = 0; p < mPops.size(); ++p) {
        mPooledSize[k] += mSizeCounts[p * 64 + theBit % 64];
        theAlt += mAltCounts[p * 64 + theBit % 64];
      }
      mPooledAlt[k] = theAlt;
      mPooledSumSquares[k] = SumSquares(theAlt, mPooledSize[k]);
      // Gives 0 where every copy is missing, 1 where only one allele occurs, otherwise 2.
      mNumPooledAlleles[k] = (theAlt > 0 ? 1 : 0) + (mPooledSize[k] - theAlt > 0 ? 1 : 0);
      continue;
    }
    CountMultiSite(k, theIdentity);
    for (std::size_t p = 0; p < mPops.size(); ++p) mPooledSize[k] += mLocus.mPopSizes[p];
    for (const long long theCount : mPooledAlleleCounts) {
      mPooledSumSquares[k] += theCount * theCount;
      if (theCount > 0) ++mNumPooledAlleles[k];
    }
  }
}

// Turns the order round: iRowAt names the isolate at a position, mPopOfRow the population of an
// isolate. If population 1 has position 3 and iRowAt[3] is 7, mPopOfRow[7] becomes 1. CountWord
// can then read the isolates in stored order whatever the shuffle.
void PackedThetaSums::SetPopOfRows(std::span<const std::uint32_t> iRowAt, std::size_t iNumPops) {
  // Rows of no population counted go to one more set of adders, never read.
  mPopOfRow.assign(mData.NumSamples(), static_cast<std::uint32_t>(iNumPops));
  for (std::size_t m = 0; m < iNumPops; ++m) {
    for (std::size_t r = mPops[m].first; r < mPops[m].second; ++r) mPopOfRow[iRowAt[r]] = static_cast<std::uint32_t>(m);
  }
  mAdders.resize(iNumPops + 1);
  for (std::size_t m = 0; m <= iNumPops; ++m) {
    const std::size_t theNumRows = m < iNumPops ? mPops[m].second - mPops[m].first : mData.NumSamples();
    // An upper limit on the copies, reached when nothing is missing: 20 diploid rows give 40. The
    // extra set may receive any isolate, so its limit covers them all.
    mAdders[m].mMaxCount = theNumRows * static_cast<std::size_t>(mData.Ploidy());
  }
}

void PackedThetaSums::CountWord(std::size_t w) {
  const bool isDiploid = mData.Ploidy() == 2;
  const std::uint64_t* p = mData.Word(w, 0);  // the word of every isolate in turn, planes consecutive
  const auto thePlanes = static_cast<std::size_t>(mData.NumPlanes());
  for (PopAdders& theAdders : mAdders) {
    theAdders.mAlt.Reset(theAdders.mMaxCount);
    theAdders.mSize.Reset(theAdders.mMaxCount);
    theAdders.mNumPending = 0;
  }
  // The isolates are read in the order they are stored (so that the words
  // stream from memory) and each one's words wait in its population's
  // inputs until 16 fill the adder tree.
  const std::size_t n = mData.NumSamples();
  for (std::size_t r = 0; r < n; ++r, p += thePlanes) {
    PopAdders& theAdders = mAdders[mPopOfRow[r]];
    std::size_t& i = theAdders.mNumPending;
    if (isDiploid) {
      // Copies of allele 1: one where it is present, two in a complete cell without allele 0.
      // Present copies: one where any allele is, two in a complete cell.
      const std::uint64_t thePresent = p[0] | p[1];
      // A cell 1/1 sets only p[1] and adds two to both counts; 0/1 adds one copy of allele 1 and
      // two present; 1 with a missing copy also sets p[2] and adds one to each; a fully missing
      // cell adds nothing.
      theAdders.mAltWords[i] = p[1];
      theAdders.mAltWords[i + 1] = p[1] & ~(p[0] | p[2]);
      theAdders.mSizeWords[i] = thePresent;
      theAdders.mSizeWords[i + 1] = thePresent & ~p[2];
      i += 2;
    } else {
      theAdders.mAltWords[i] = p[1];
      theAdders.mSizeWords[i] = p[0] | p[1];
      i += 1;
    }
    // Diploid isolates fill two inputs each and haploid ones one, so the number waiting meets 16
    // exactly and never steps over it.
    if (i == 16) {
      AddSixteen(theAdders.mAltWords.data(), theAdders.mAlt);
      AddSixteen(theAdders.mSizeWords.data(), theAdders.mSize);
      i = 0;
    }
  }
  for (std::size_t m = 0; m + 1 < mAdders.size(); ++m) {
    PopAdders& theAdders = mAdders[m];
    // Fewer than 16 words are left over, so they ripple in one by one. Without this step the last
    // isolates of a population would be lost.
    for (std::size_t i = 0; i < theAdders.mNumPending; ++i) {
      theAdders.mAlt.AddAt(0, theAdders.mAltWords[i]);
      theAdders.mSize.AddAt(0, theAdders.mSizeWords[i]);
    }
    ExtractCounts(theAdders.mAlt, &mAltCounts[m * 64]);
    ExtractCounts(theAdders.mSize, &mSizeCounts[m * 64]);
  }
}

// Overwrites the population figures in mLocus and the pooled allele counts, so the caller must use
// them before the next site.
void PackedThetaSums::CountMultiSite(std::size_t k, std::span<const std::uint32_t> iRowAt) {
  const std::size_t m = mData.IndexInKind(k);
  // The counters reach up to the largest allele number in the site's classes: classes (0, 2) and
  // (1, 1) need three.
  int theLargest = 0;
  for (std::size_t c = 0; c < mData.MultiClasses(m); ++c) {
    theLargest = std::max({theLargest, mData.MultiClass(m, c).first, mData.MultiClass(m, c).second});
  }
  const auto theNumAlleles = static_cast<std::size_t>(theLargest) + 1;
  const std::uint16_t* theCodes = mData.MultiCodes(m);
  mPooledAlleleCounts.assign(theNumAlleles, 0);
  for (std::size_t p = 0; p < mPops.size(); ++p) {
    mAlleleCounts.assign(theNumAlleles, 0);
    long long theSize = 0;
    for (std::size_t r = mPops[p].first; r < mPops[p].second; ++r) {
      const auto [a, b] = mData.MultiClass(m, theCodes[iRowAt[r]]);
      const int theAlleles[] = {a, b};
      for (int i = 0; i < mData.Ploidy(); ++i) {
        // A negative allele is a missing copy and counts neither as an allele nor towards the
        // size, so a half-missing diploid cell adds one copy.
        if (theAlleles[i] < 0) continue;
        ++mAlleleCounts[static_cast<std::size_t>(theAlleles[i])];
        ++theSize;
      }
    }
    long long theSumSquares = 0;
    for (std::size_t u = 0; u < theNumAlleles; ++u) {
      theSumSquares += mAlleleCounts[u] * mAlleleCounts[u];
      mPooledAlleleCounts[u] += mAlleleCounts[u];
    }
    mLocus.mPopSizes[p] = theSize;
    mLocus.mPopSumSquares[p] = theSumSquares;
  }
}

ThetaSums PackedThetaSums::Sums(std::span<const std::uint32_t> iRowAt) {
  YARL_ASSERT(iRowAt.size() == mData.NumSamples());
  // The last population is left out and falls into the set that is not read. The subtraction below
  // therefore needs iRowAt to keep the chosen isolates within the chosen rows. With a single
  // population nothing is counted apart, and it receives the pooled figures whole.
  SetPopOfRows(iRowAt, mPops.size() - 1);
  ThetaSums theSums;
  for (std::size_t k = 0; k < mData.NumSites(); ++k) {
    const bool isBiallelic = mData.IsBiallelic(k);
    const std::size_t theBit = isBiallelic ? mData.IndexInKind(k) : 0;
    // A word is counted at its first site, whether or not it is used.
    // The last population's counts are the pooled ones less the others'.
    if (isBiallelic && theBit % 64 == 0) CountWord(theBit / 64);
    // This skip has to stay behind the word count: a site with one allele at bit 0 would otherwise
    // leave the other sites of its word with the previous word's counts.
    if (mNumPooledAlleles[k] < 2) continue;  // AddThetaLocus skips it
    if (isBiallelic) {
      // With 40 copies pooled, 12 of them allele 1, and 22 and 5 in the other populations, the
      // last one is left with 18 and 7, and a sum of squares of 49 + 121 = 170.
      long long theLastSize = mPooledSize[k];
      long long theLastAlt = mPooledAlt[k];
      const std::size_t theLast = mPops.size() - 1;
      for (std::size_t p = 0; p < theLast; ++p) {
        const long long theSize = mSizeCounts[p * 64 + theBit % 64];
        const long long theAlt = mAltCounts[p * 64 + theBit % 64];
        mLocus.mPopSizes[p] = theSize;
        mLocus.mPopSumSquares[p] = SumSquares(theAlt, theSize);
        theLastSize -= theSize;
        theLastAlt -= theAlt;
      }
      mLocus.mPopSizes[theLast] = theLastSize;
      mLocus.mPopSumSquares[theLast] = SumSquares(theLastAlt, theLastSize);
    } else {
      // Every population is counted directly here, the last included; the pooled figures still
      // come from the constructor.
      CountMultiSite(k, iRowAt);
    }
    mLocus.mPooledSize = mPooledSize[k];
    mLocus.mPooledSumSquares = mPooledSumSquares[k];
    mLocus.mNumPooledAlleles = mNumPooledAlleles[k];
    AddThetaLocus(static_cast<unsigned int>(k), mLocus, theSums);
  }
  return theSums;
}

// iRowAtSite(k) must give an array that reaches the largest row end in iPops. Nothing is kept
// between sites except the growing sums.
ThetaSums PlainPackedThetaSums(const PackedGenotypes& iData, const std::vector<PopRows>& iPops,
                               const std::function<const std::uint32_t*(std::size_t)>& iRowAtSite) {
  ThetaSums theSums;
  ThetaLocusCounts theLocus;
  for (std::size_t k = 0; k < iData.NumSites(); ++k) {
    const std::uint32_t* theRowAt = iRowAtSite(k);
    std::map<int, long long> thePooled;
    theLocus.mPopSizes.clear();
    theLocus.mPopSumSquares.clear();
    for (const auto& [theFirst, theEnd] : iPops) {
      std::map<int, long long> theCounts;
      long long theSize = 0;
      for (std::size_t r = theFirst; r < theEnd; ++r) {
        const auto [a, b] = iData.Cell(theRowAt[r], k);
        const int theAlleles[] = {a, b};
        for (int i = 0; i < iData.Ploidy(); ++i) {
          if (theAlleles[i] < 0) continue;
          ++theCounts[theAlleles[i]];
          ++thePooled[theAlleles[i]];
          ++theSize;
        }
      }
      long long theSumSquares = 0;
      for (const auto& [theAllele, theCount] : theCounts) theSumSquares += theCount * theCount;
      theLocus.mPopSizes.push_back(theSize);
      theLocus.mPopSumSquares.push_back(theSumSquares);
    }
    theLocus.mPooledSize = 0;
    theLocus.mPooledSumSquares = 0;
    // An allele enters the map only with its first copy, so the map's size is the number of
    // alleles present. Copies 0, 0, 1, 2 give three alleles, size 4 and sum of squares 6.
    theLocus.mNumPooledAlleles = static_cast<int>(thePooled.size());
    for (const auto& [theAllele, theCount] : thePooled) {
      theLocus.mPooledSize += theCount;
      theLocus.mPooledSumSquares += theCount * theCount;
    }
    AddThetaLocus(static_cast<unsigned int>(k), theLocus, theSums);
  }
  return theSums;
}
