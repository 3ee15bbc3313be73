// The greedy grouping of isolates at relaxed distance 0 and the count of the
// pairs at distance 0, for FastStats. Rows without missing cells match only
// equal rows, found by sorting; a row with missing cells, and the first of
// every distinct complete row, need the rows they match. Two ways find them,
// with the same result: bitsets over all isolates per locus and class, ANDed
// over the loci (work grows with the square of the isolates), or an index of
// the rows by their classes at a few selective loci, whose buckets hold the
// only candidates (work grows with the candidates). The cheaper, by an
// estimate from the class counts, is taken.
#include <algorithm>
#include <bit>
#include <compare>
#include <iterator>
#include <numeric>

#include "Assert.h"
#include "diversity/FastStats.h"

namespace {

// The number of bits set, without the library call that std::popcount
// becomes on processors of the baseline instruction set.
inline std::uint64_t CountBits(std::uint64_t x) {
  x = x - ((x >> 1) & 0x5555555555555555ULL);
  x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
  return (x * 0x0101010101010101ULL) >> 56;
}

// The lowest leader (a bit of iLeaders, all before row iRow) that is in every
// non-null bitset of iCompat, or iRow.
std::size_t FirstMatchingLeader(const std::vector<std::uint64_t>& iLeaders,
                                const std::vector<const std::uint64_t*>& iCompat, std::size_t iRow) {
  for (std::size_t w = 0; w <= iRow / 64; ++w) {
    std::uint64_t theBits = iLeaders[w];
    for (auto theRows = iCompat.begin(); theBits != 0 && theRows != iCompat.end(); ++theRows) {
      if (*theRows != nullptr) theBits &= (*theRows)[w];
    }
    if (theBits != 0) return w * 64 + static_cast<std::size_t>(std::countr_zero(theBits));
  }
  return iRow;
}

// Relative costs of the steps of a search, in simple operations, as
// measured on generated data: a candidate costs more than the loci it is
// checked on suggest, since isolates of one population match more often than
// the shares over all isolates say.
constexpr double kCostOfWord = 2.0;  // with the bookkeeping of the words still holding rows
constexpr double kCostOfBucket = 2.0;
constexpr double kCostOfCandidate = 10.0;

// Bitsets of at most this many words are ANDed over every locus at once.
constexpr std::size_t kFewWords = 16;

}  // namespace

// The isolates of every class at every locus, into mClassCounts. (The
// loops over cells keep the sizes in locals: a count written through a
// pointer could otherwise be a member, to be read again each time.)
void FastStats::CountClasses() {
  std::fill(mClassCounts.begin(), mClassCounts.end(), 0);
  const std::size_t n = mNumRows;
  for (std::size_t k = 0; k < mNumCols; ++k) {
    std::size_t* theCounts = &mClassCounts[mClassOffset[k]];
    const std::uint32_t* theCodes = &mColCodes[k * n];
    for (std::size_t r = 0; r < n; ++r) ++theCounts[theCodes[r]];
  }
}

// Estimates the work of one search each way from the share of isolates a
// row matches at each locus, and picks the key loci of the index: the most
// selective loci, as many as lower the estimate while the table of buckets
// stays within a few times the number of isolates.
void FastStats::PlanRowMatching() {
  const auto n = static_cast<double>(mNumRows);
  struct LocusShare {
    double mMatched;  // expected share of isolates at distance 0 from an isolate's class
    double mClasses;  // expected number of classes at distance 0 from it
    std::size_t mLocus;
  };
  std::vector<LocusShare> theShares;
  for (std::size_t k = 0; k < mNumCols; ++k) {
    const Locus& theLocus = mLoci[k];
    LocusShare theShare{0.0, 0.0, k};
    for (std::uint32_t c = 0; c < theLocus.NumClasses(); ++c) {
      const double theShareOfClass = static_cast<double>(mClassCounts[mClassOffset[k] + c]) / n;
      if (theShareOfClass == 0.0) continue;
      std::size_t theCompatible = 0;
      for (const std::uint32_t c2 : theLocus.mCompatible[c]) theCompatible += mClassCounts[mClassOffset[k] + c2];
      theShare.mMatched += theShareOfClass * static_cast<double>(theCompatible) / n;
      theShare.mClasses += theShareOfClass * static_cast<double>(theLocus.mCompatible[c].size());
    }
    theShares.push_back(theShare);
  }
  std::stable_sort(theShares.begin(), theShares.end(),
                   [](const LocusShare& a, const LocusShare& b) { return a.mMatched < b.mMatched; });

  // Bitsets: the two most selective loci over every word, then each further
  // locus over the words still holding a match.
  const auto theWords = static_cast<double>(mNumWords);
  double theBitsetCost = static_cast<double>(mNumCols) + kCostOfWord * theWords;
  double theMatched = n;
  for (std::size_t t = 0; t < theShares.size(); ++t) {
    theMatched *= theShares[t].mMatched;
    if (t >= 1 && t + 1 < theShares.size()) theBitsetCost += kCostOfWord * std::min(theWords, theMatched);
  }

  // Index: the buckets of the row's key, and the candidates they hold.
  const double theBucketLimit = 8.0 * n + 4096.0;
  double theBuckets = 1.0;
  double theKeyBuckets = 1.0;
  double theCandidates = n;
  double theIndexCost = static_cast<double>(mNumCols) + kCostOfBucket + kCostOfCandidate * n;
  std::size_t theNumKeys = 0;
  while (theNumKeys < theShares.size()) {
    const LocusShare& theNext = theShares[theNumKeys];
    const auto theClasses = static_cast<double>(mLoci[theNext.mLocus].NumClasses());
    const double theCost = static_cast<double>(mNumCols) + kCostOfBucket * theKeyBuckets * theNext.mClasses +
                           kCostOfCandidate * theCandidates * theNext.mMatched;
    if (theBuckets * theClasses > theBucketLimit || theCost >= theIndexCost) break;
    theBuckets *= theClasses;
    theKeyBuckets *= theNext.mClasses;
    theCandidates *= theNext.mMatched;
    theIndexCost = theCost;
    ++theNumKeys;
  }

  mUseRowIndex = mRowMatching == kRowMatching_Index ||
                 (mRowMatching == kRowMatching_Automatic && theNumKeys > 0 && theIndexCost < theBitsetCost);
  if (!mUseRowIndex) return;
  if (theNumKeys == 0 && !theShares.empty()) theNumKeys = 1;  // the index asked for, though no key pays
  mKeyLoci.clear();
  mKeyStrides.clear();
  std::size_t theStride = 1;
  for (std::size_t t = 0; t < theNumKeys; ++t) {
    mKeyLoci.push_back(theShares[t].mLocus);
    mKeyStrides.push_back(theStride);
    theStride *= mLoci[theShares[t].mLocus].NumClasses();
  }
  mNumBuckets = theStride;
  mCheckLoci.clear();
  for (std::size_t t = theNumKeys; t < theShares.size(); ++t) mCheckLoci.push_back(theShares[t].mLocus);
}

// The rows sorted by the bucket of their key, in row order within a bucket.
void FastStats::BuildRowIndex() {
  mBucketStart.assign(mNumBuckets + 1, 0);
  mRowBuckets.resize(mNumRows);
  for (std::size_t r = 0; r < mNumRows; ++r) {
    std::size_t theBucket = 0;
    for (std::size_t t = 0; t < mKeyLoci.size(); ++t)
      theBucket += mRowCodes[r * mNumCols + mKeyLoci[t]] * mKeyStrides[t];
    mRowBuckets[r] = static_cast<std::uint32_t>(theBucket);
    ++mBucketStart[theBucket + 1];
  }
  std::partial_sum(mBucketStart.begin(), mBucketStart.end(), mBucketStart.begin());
  mBucketFill.assign(mBucketStart.begin(), mBucketStart.end() - 1);
  mBucketRows.resize(mNumRows);
  for (std::size_t r = 0; r < mNumRows; ++r) mBucketRows[mBucketFill[mRowBuckets[r]]++] = static_cast<std::uint32_t>(r);
  // The classes at the other loci, in the same order, so that the
  // candidates of a bucket are checked from adjacent memory.
  const std::size_t theNumChecks = mCheckLoci.size();
  mBucketCodes.resize(mNumRows * theNumChecks);
  for (std::size_t p = 0; p < mNumRows; ++p) {
    const std::uint32_t* theCodes = &mRowCodes[std::size_t{mBucketRows[p]} * mNumCols];
    std::uint16_t* thePlace = mBucketCodes.data() + p * theNumChecks;
    for (std::size_t t = 0; t < theNumChecks; ++t) thePlace[t] = static_cast<std::uint16_t>(theCodes[mCheckLoci[t]]);
  }
}

// Calls iVisit(first, last) on the places in mBucketRows of every bucket
// whose key is at distance 0 from row r's, after noting r's distances at
// the other loci for PlaceMatches.
template <typename Visit>
void FastStats::ForEachCandidateBucket(std::size_t r, Visit iVisit) {
  const std::uint32_t* theCodes = &mRowCodes[r * mNumCols];
  mQueryDistances.resize(mCheckLoci.size());
  for (std::size_t t = 0; t < mCheckLoci.size(); ++t) {
    const Locus& theLocus = mLoci[mCheckLoci[t]];
    mQueryDistances[t] = &theLocus.mDistance[theCodes[mCheckLoci[t]] * theLocus.NumClasses()];
  }
  // The buckets of every combination of compatible classes at the key loci,
  // made key locus by key locus.
  mQueryBuckets.assign(1, 0);
  for (std::size_t t = 0; t < mKeyLoci.size(); ++t) {
    const std::vector<std::uint32_t>& theClasses = mLoci[mKeyLoci[t]].mCompatible[theCodes[mKeyLoci[t]]];
    const std::size_t theSoFar = mQueryBuckets.size();
    for (std::size_t i = 1; i < theClasses.size(); ++i) {
      for (std::size_t b = 0; b < theSoFar; ++b)
        mQueryBuckets.push_back(mQueryBuckets[b] + theClasses[i] * mKeyStrides[t]);
    }
    for (std::size_t b = 0; b < theSoFar; ++b) mQueryBuckets[b] += theClasses[0] * mKeyStrides[t];
  }
  for (const std::size_t theBucket : mQueryBuckets) {
    iVisit(std::size_t{mBucketStart[theBucket]}, std::size_t{mBucketStart[theBucket + 1]});
  }
}

// Whether the row at place p of mBucketRows is at distance 0 from the row
// last given to ForEachCandidateBucket at every locus outside the key.
bool FastStats::PlaceMatches(std::size_t p) const {
  const std::size_t theNumChecks = mCheckLoci.size();
  const std::uint16_t* theCodes = mBucketCodes.data() + p * theNumChecks;
  for (std::size_t t = 0; t < theNumChecks; ++t) {
    if (mQueryDistances[t][theCodes[t]] != 0) return false;
  }
  return true;
}

// The isolates whose class at locus k is at distance 0 from every present
// class c (into mCompatBits, their number into mCompatCounts), made from the
// members of the classes (mMemberBits).
void FastStats::BuildCompatibleRows() {
  const std::size_t theNumWords = mNumWords;
  for (std::size_t k = 0; k < mNumCols; ++k) {
    const Locus& theLocus = mLoci[k];
    for (std::uint32_t c = 0; c < theLocus.NumClasses(); ++c) {
      const std::size_t theIndex = mClassOffset[k] + c;
      if (mClassCounts[theIndex] == 0 || theLocus.mIsWildcard[c] != 0) continue;
      std::uint64_t* theBits = &mCompatBits[theIndex * theNumWords];
      std::fill(theBits, theBits + theNumWords, 0);
      std::size_t theCount = 0;
      for (const std::uint32_t c2 : theLocus.mCompatible[c]) {
        const std::uint64_t* theMembers = &mMemberBits[(mClassOffset[k] + c2) * theNumWords];
        for (std::size_t w = 0; w < theNumWords; ++w) theBits[w] |= theMembers[w];
        theCount += mClassCounts[mClassOffset[k] + c2];
      }
      mCompatCounts[theIndex] = theCount;
    }
  }
}

// For every locus, the isolates at distance 0 from row r there (see
// BuildCompatibleRows), or nullptr when that is every isolate, and how many
// they are.
void FastStats::NoteCompatibleRows(std::size_t r) {
  const std::uint32_t* theCodes = &mRowCodes[r * mNumCols];
  for (std::size_t k = 0; k < mNumCols; ++k) {
    const std::size_t theIndex = mClassOffset[k] + theCodes[k];
    const bool isWildcard = mLoci[k].mIsWildcard[theCodes[k]] != 0;
    mCompat[k] = isWildcard ? nullptr : &mCompatBits[theIndex * mNumWords];
    mCompatSizes[k] = isWildcard ? mNumRows : mCompatCounts[theIndex];
  }
}

// The rows at distance 0 from a row whose compatible rows per locus are
// iCompat (see NoteCompatibleRows), as ioMatches over the words listed in
// oLiveWords (every other word holds none). The two loci that leave the
// fewest rows are ANDed first; the others only over the words still
// holding rows.
void FastStats::MatchingRows(const std::vector<const std::uint64_t*>& iCompat, const std::vector<std::size_t>& iCounts,
                             Bits& ioMatches, std::vector<std::uint32_t>& oLiveWords) {
  oLiveWords.clear();
  if (mNumWords <= kFewWords) {
    // Few words: every locus over every word costs less than choosing.
    const std::size_t theNumWords = mNumWords;
    for (std::size_t w = 0; w < theNumWords; ++w) {
      std::uint64_t theBits =
          w + 1 == theNumWords && mNumRows % 64 != 0 ? (std::uint64_t{1} << (mNumRows % 64)) - 1 : ~std::uint64_t{0};
      for (const std::uint64_t* theRows : iCompat) {
        if (theRows != nullptr) theBits &= theRows[w];
      }
      ioMatches[w] = theBits;
      if (theBits != 0) oLiveWords.push_back(static_cast<std::uint32_t>(w));
    }
    return;
  }
  // The two loci that leave the fewest rows first, then the others in order.
  mLociBySize.clear();
  std::size_t theFirstAt = 0;
  std::size_t theSecondAt = 0;
  for (std::size_t k = 0; k < iCompat.size(); ++k) {
    if (iCompat[k] == nullptr) continue;
    mLociBySize.emplace_back(iCounts[k], k);
    const std::size_t n = mLociBySize.size() - 1;
    if (n == 0) continue;
    if (mLociBySize[n].first < mLociBySize[theFirstAt].first) {
      theSecondAt = theFirstAt;
      theFirstAt = n;
    } else if (theSecondAt == theFirstAt || mLociBySize[n].first < mLociBySize[theSecondAt].first) {
      theSecondAt = n;
    }
  }
  oLiveWords.clear();
  if (mLociBySize.empty()) {
    // Every cell of the row is missing: it matches every row.
    for (std::size_t w = 0; w < mNumWords; ++w) {
      ioMatches[w] =
          w + 1 == mNumWords && mNumRows % 64 != 0 ? (std::uint64_t{1} << (mNumRows % 64)) - 1 : ~std::uint64_t{0};
      oLiveWords.push_back(static_cast<std::uint32_t>(w));
    }
    return;
  }
  std::swap(mLociBySize[0], mLociBySize[theFirstAt]);
  if (theSecondAt == 0) theSecondAt = theFirstAt;  // it moved where the first was
  if (mLociBySize.size() > 1) std::swap(mLociBySize[1], mLociBySize[theSecondAt]);
  const std::uint64_t* theFirst = iCompat[mLociBySize[0].second];
  const std::uint64_t* theSecond = mLociBySize.size() > 1 ? iCompat[mLociBySize[1].second] : theFirst;
  for (std::size_t w = 0; w < mNumWords; ++w) {
    ioMatches[w] = theFirst[w] & theSecond[w];
    if (ioMatches[w] != 0) oLiveWords.push_back(static_cast<std::uint32_t>(w));
  }
  for (std::size_t n = 2; n < mLociBySize.size() && !oLiveWords.empty(); ++n) {
    const std::uint64_t* theRows = iCompat[mLociBySize[n].second];
    std::size_t theKept = 0;
    for (const std::uint32_t w : oLiveWords) {
      ioMatches[w] &= theRows[w];
      if (ioMatches[w] != 0) oLiveWords[theKept++] = w;
    }
    oLiveWords.resize(theKept);
  }
}

// The first leader before complete row r at distance 0 from it, or r.
std::size_t FastStats::FirstLeader(std::size_t r) {
  std::size_t theFirst = r;
  if (mUseRowIndex) {
    ForEachCandidateBucket(r, [&](std::size_t p, std::size_t iEnd) {
      for (; p != iEnd && mBucketRows[p] < theFirst; ++p) {
        if (mIsLeader[mBucketRows[p]] != 0 && PlaceMatches(p)) theFirst = mBucketRows[p];
      }
    });
    return theFirst;
  }
  NoteCompatibleRows(r);
  return FirstMatchingLeader(mLeaderBits, mCompat, r);
}

// For row r with missing cells: the first leader before it at distance 0
// from it (or r), and the other rows at distance 0, complete and not.
std::size_t FastStats::MatchesOfRow(std::size_t r, std::uint64_t& oComplete, std::uint64_t& oMissing) {
  std::size_t theFirst = r;
  oComplete = 0;
  oMissing = 0;
  if (mUseRowIndex) {
    ForEachCandidateBucket(r, [&](std::size_t p, std::size_t iEnd) {
      for (; p != iEnd; ++p) {
        if (!PlaceMatches(p)) continue;
        const std::uint32_t theRow = mBucketRows[p];
        if (theRow == r) continue;
        ++(mIsRowMissing[theRow] != 0 ? oMissing : oComplete);
        if (theRow < theFirst && mIsLeader[theRow] != 0) theFirst = theRow;
      }
    });
    return theFirst;
  }
  NoteCompatibleRows(r);
  MatchingRows(mCompat, mCompatSizes, mMatchBits, mLiveWords);
  for (const std::uint32_t w : mLiveWords) {
    if (w > r / 64) break;
    if (const std::uint64_t theBits = mMatchBits[w] & mLeaderBits[w]; theBits != 0) {
      theFirst = w * std::size_t{64} + static_cast<std::size_t>(std::countr_zero(theBits));
      break;
    }
  }
  for (const std::uint32_t w : mLiveWords) {
    oComplete += CountBits(mMatchBits[w] & ~mMissingRowBits[w]);
    oMissing += CountBits(mMatchBits[w] & mMissingRowBits[w]);
  }
  --oMissing;  // the row itself
  return theFirst;
}

// Greedy grouping in isolate order, as over the table of distances: each
// isolate joins the first earlier group leader at distance 0, else leads a
// group. Equal complete rows go where the first of them went, found by
// sorting; the pairs at distance 0 of a row with missing cells are counted
// as it is placed.
void FastStats::GroupIsolates() {
  PlanRowMatching();
  const std::size_t n = mNumRows;
  const std::size_t theNumWords = mNumWords;
  mIsRowMissing.assign(n, 0);
  mMissingRowBits.assign(theNumWords, 0);
  char* isRowMissing = mIsRowMissing.data();
  for (std::size_t k = 0; k < mNumCols; ++k) {
    const char* isMissing = mLoci[k].mIsMissingClass.data();
    const std::uint32_t* theCodes = &mColCodes[k * n];
    for (std::size_t r = 0; r < n; ++r) isRowMissing[r] |= isMissing[theCodes[r]];
  }
  for (std::size_t r = 0; r < n; ++r) {
    if (isRowMissing[r] != 0) mMissingRowBits[r / 64] |= std::uint64_t{1} << (r % 64);
  }
  if (mUseRowIndex) {
    BuildRowIndex();
  } else {
    std::fill(mMemberBits.begin(), mMemberBits.end(), 0);
    for (std::size_t k = 0; k < mNumCols; ++k) {
      std::uint64_t* theLocusBits = &mMemberBits[mClassOffset[k] * theNumWords];
      const std::uint32_t* theCodes = &mColCodes[k * n];
      for (std::size_t r = 0; r < n; ++r)
        theLocusBits[theCodes[r] * theNumWords + r / 64] |= std::uint64_t{1} << (r % 64);
    }
    BuildCompatibleRows();
  }

  // Equal complete rows: each points at the first of its kind.
  std::vector<std::size_t> theComplete;
  for (std::size_t r = 0; r < mNumRows; ++r) {
    if (mIsRowMissing[r] == 0) theComplete.push_back(r);
  }
  const auto theRowLess = [this](std::size_t r1, std::size_t r2) {
    const auto* p1 = &mRowCodes[r1 * mNumCols];
    const auto* p2 = &mRowCodes[r2 * mNumCols];
    const auto theOrder = std::lexicographical_compare_three_way(p1, p1 + mNumCols, p2, p2 + mNumCols);
    return theOrder != 0 ? theOrder < 0 : r1 < r2;
  };
  std::sort(theComplete.begin(), theComplete.end(), theRowLess);
  std::vector<std::size_t> theFirstEqual(mNumRows);
  mNumMatchingPairs = 0;
  std::uint64_t theRun = 0;
  for (std::size_t p = 0; p < theComplete.size(); ++p) {
    const std::size_t r = theComplete[p];
    const bool isSameAsPrev = p > 0 && std::equal(&mRowCodes[r * mNumCols], &mRowCodes[r * mNumCols] + mNumCols,
                                                  &mRowCodes[theComplete[p - 1] * mNumCols]);
    theRun = isSameAsPrev ? theRun + 1 : 0;
    mNumMatchingPairs += theRun;
    theFirstEqual[r] = isSameAsPrev ? theFirstEqual[theComplete[p - 1]] : r;
  }

  mLeaderBits.assign(mNumWords, 0);
  mIsLeader.assign(mNumRows, 0);
  mCompat.resize(mNumCols);
  mCompatSizes.resize(mNumCols);
  mMatchBits.resize(mNumWords);
  std::vector<std::size_t> theGroupOf(mNumRows);
  std::vector<int> theSizes(mNumRows, 0);
  std::uint64_t theMissingPairsTwice = 0;
  for (std::size_t r = 0; r < mNumRows; ++r) {
    std::size_t theGroup = r;
    if (mIsRowMissing[r] == 0 && theFirstEqual[r] != r) {
      theGroup = theGroupOf[theFirstEqual[r]];
    } else {
      if (mIsRowMissing[r] == 0) {
        theGroup = FirstLeader(r);
      } else {
        std::uint64_t theComplete = 0;
        std::uint64_t theMissing = 0;
        theGroup = MatchesOfRow(r, theComplete, theMissing);
        mNumMatchingPairs += theComplete;
        theMissingPairsTwice += theMissing;
      }
      if (theGroup == r) {
        mLeaderBits[r / 64] |= std::uint64_t{1} << (r % 64);
        mIsLeader[r] = 1;
      }
    }
    theGroupOf[r] = theGroup;
    ++theSizes[theGroup];
  }
  mNumMatchingPairs += theMissingPairsTwice / 2;
  mNumGroups = static_cast<int>(std::count_if(theSizes.begin(), theSizes.end(), [](int s) { return s != 0; }));
  mMaxGroupSize = *std::max_element(theSizes.begin(), theSizes.end());
  mGroupSizes.clear();
  std::copy_if(theSizes.begin(), theSizes.end(), std::back_inserter(mGroupSizes), [](int s) { return s != 0; });
}
