#include "diversity/FastStats.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <numeric>
#include <type_traits>
#include <utility>

#include "Assert.h"
#include "data/TessarinModel.h"

namespace {

std::uint64_t PairKey(std::uint32_t iLow, std::uint32_t iHigh) { return (std::uint64_t{iLow} << 32) | iHigh; }

// Union-find over the alleles of two loci, for the cycle test, on storage
// kept by the caller.
class AlleleForest {
 public:
  AlleleForest(std::vector<std::uint32_t>& ioParent, std::size_t iNumNodes) : mParent(ioParent) {
    mParent.resize(iNumNodes);
    std::iota(mParent.begin(), mParent.end(), std::uint32_t{0});
  }
  // Joins the trees of a and b; false when they were one tree already.
  bool Join(std::uint32_t a, std::uint32_t b) {
    a = Root(a);
    b = Root(b);
    if (a == b) return false;
    mParent[a] = b;
    return true;
  }

 private:
  std::uint32_t Root(std::uint32_t a) {
    while (mParent[a] != a) a = mParent[a] = mParent[mParent[a]];
    return a;
  }
  std::vector<std::uint32_t>& mParent;
};

}  // namespace

FastStats::FastStats(const TessarinModel& iModel)
    : mPloidy(iModel.GetPloidy()), mNumRows(iModel.GetNumRows()), mNumCols(iModel.GetNumCols()) {
  mNumWords = (mNumRows + 63) / 64;
  mLoci.resize(mNumCols);
  CodeTable(iModel, true);
  mClassOffset.resize(mNumCols + 1, 0);
  std::size_t theMaxClasses = 0;
  double theBytes = 0.0;
  for (std::size_t k = 0; k < mNumCols; ++k) {
    const auto theK = static_cast<double>(mLoci[k].NumClasses());
    mClassOffset[k + 1] = mClassOffset[k] + mLoci[k].NumClasses();
    theMaxClasses = std::max(theMaxClasses, mLoci[k].NumClasses());
    theBytes += theK * theK + 2.0 * theK * static_cast<double>(mNumWords) * 8.0;
  }
  // The table of a pair of loci, and for diploid data the features of a
  // pair (see AddFeatures).
  theBytes += 4.0 * static_cast<double>(theMaxClasses) * static_cast<double>(theMaxClasses);
  std::size_t theMaxFeatures = 0;
  if (mPloidy != kPloidy_Haploid) {
    for (const Locus& theLocus : mLoci) {
      theMaxFeatures =
          std::max<std::size_t>(theMaxFeatures, kNumPresenceFeatures + 3 * std::size_t{theLocus.mNumCodes});
    }
  }
  theBytes += 8.0 * static_cast<double>(theMaxFeatures) * static_cast<double>(theMaxFeatures);
  // The grouping's index keeps classes in 16 bits; the limit on memory
  // already keeps them fewer.
  mIsUsable = theBytes <= kMemoryLimitBytes && theMaxClasses <= 0xFFFF;
  if (!mIsUsable) return;
  for (Locus& theLocus : mLoci) FinishLocus(theLocus);
  mFeatureCounts.assign(theMaxFeatures * theMaxFeatures, 0);
  mPairCount.assign(theMaxClasses * theMaxClasses, 0);
  mPairTallies.assign(std::min(theMaxClasses * theMaxClasses, mNumRows / kNumTallies) * kNumTallies, 0);
  mMemberBits.assign(mClassOffset.back() * mNumWords, 0);
  mCompatBits.assign(mClassOffset.back() * mNumWords, 0);
  mClassCounts.assign(mClassOffset.back(), 0);
  mCompatCounts.assign(mClassOffset.back(), 0);
  mLocusSum.assign(mNumCols, 0);
  mLocusSumSq.assign(mNumCols, 0);
  mCrossSum.assign(mNumCols * (mNumCols - 1) / 2, 0);
}

std::uint32_t FastStats::AlleleCode(Locus& ioLocus, const std::string& iText, bool iMayAdd) {
  if (TessarinModel::IsMissing(iText)) return kMissingAllele;
  constexpr std::size_t kLinearLimit = 16;
  if (iText.size() <= 7) {
    std::uint64_t thePacked = iText.size();
    for (const char theChar : iText) thePacked = (thePacked << 8) | static_cast<unsigned char>(theChar);
    if (ioLocus.mShortTexts.size() <= kLinearLimit) {
      for (std::size_t a = 0; a < ioLocus.mShortTexts.size(); ++a) {
        if (ioLocus.mShortTexts[a] == thePacked) return ioLocus.mShortCodes[a];
      }
    } else if (const auto theFound = ioLocus.mShortMap.find(thePacked); theFound != ioLocus.mShortMap.end()) {
      return theFound->second;
    }
    YARL_ASSERT_TEXT(iMayAdd, "a randomised dataset holds an allele unknown to its locus");
    ioLocus.mShortTexts.push_back(thePacked);
    ioLocus.mShortCodes.push_back(ioLocus.mNumCodes);
    ioLocus.mShortMap.emplace(thePacked, ioLocus.mNumCodes);
    return ioLocus.mNumCodes++;
  }
  const auto theFound = ioLocus.mLongCodes.find(iText);
  if (theFound != ioLocus.mLongCodes.end()) return theFound->second;
  YARL_ASSERT_TEXT(iMayAdd, "a randomised dataset holds an allele unknown to its locus");
  ioLocus.mLongCodes.emplace(iText, ioLocus.mNumCodes);
  return ioLocus.mNumCodes++;
}

std::uint32_t FastStats::ClassCode(Locus& ioLocus, std::uint32_t iAllele1, std::uint32_t iAllele2, bool iMayAdd) {
  const std::uint32_t theLow = std::min(iAllele1, iAllele2);
  const std::uint32_t theHigh = std::max(iAllele1, iAllele2);
  if (!ioLocus.mClassTable.empty()) {
    // Missing alleles take the last row and column of the table.
    const std::size_t theSide = std::size_t{ioLocus.mNumAlleles} + 1;
    const auto theIndex = [&](std::uint32_t a) { return a == kMissingAllele ? ioLocus.mNumAlleles : a; };
    const std::uint32_t theClass = ioLocus.mClassTable[theIndex(theLow) * theSide + theIndex(theHigh)];
    YARL_ASSERT_TEXT(theClass != kMissingAllele, "a randomised dataset holds a genotype unknown to its locus");
    return theClass;
  }
  const std::uint64_t theKey = PairKey(theLow, theHigh);
  const auto theFound = ioLocus.mClassOfAlleles.find(theKey);
  if (theFound != ioLocus.mClassOfAlleles.end()) return theFound->second;
  YARL_ASSERT_TEXT(iMayAdd, "a randomised dataset holds a genotype unknown to its locus");
  const auto theCode = static_cast<std::uint32_t>(ioLocus.mClassAlleles.size());
  ioLocus.mClassOfAlleles.emplace(theKey, theCode);
  ioLocus.mClassAlleles.emplace_back(theLow, theHigh);
  return theCode;
}

void FastStats::CodeTable(const TessarinModel& iModel, bool iMayAdd) {
  YARL_ASSERT(iModel.GetNumRows() == mNumRows && iModel.GetNumCols() == mNumCols);
  mRowCodes.resize(mNumRows * mNumCols);
  mColCodes.resize(mNumRows * mNumCols);
  for (std::size_t r = 0; r < mNumRows; ++r) {
    for (std::size_t k = 0; k < mNumCols; ++k) {
      Locus& theLocus = mLoci[k];
      std::uint32_t theClass = 0;
      if (mPloidy == kPloidy_Haploid) {
        const std::uint32_t theAllele = AlleleCode(theLocus, (*iModel.HaploData())[r][k], iMayAdd);
        theClass = ClassCode(theLocus, theAllele, theAllele, iMayAdd);
      } else {
        const tAllelePair& theCell = (*iModel.DiploData())[r][k];
        theClass = ClassCode(theLocus, AlleleCode(theLocus, theCell.alleleA, iMayAdd),
                             AlleleCode(theLocus, theCell.alleleB, iMayAdd), iMayAdd);
      }
      mRowCodes[r * mNumCols + k] = theClass;
      mColCodes[k * mNumRows + r] = theClass;
    }
  }
}

bool FastStats::IsMissingClass(const Locus& iLocus, std::uint32_t c) const {
  return iLocus.mClassAlleles[c].second == kMissingAllele;  // the missing code is the highest
}

// The relaxed distance of two cells from their alleles' codes, as
// TessarinModel::Distance gives it from their texts.
int FastStats::CellDistance(const Locus& iLocus, std::uint32_t c1, std::uint32_t c2) const {
  const auto [a1, b1] = iLocus.mClassAlleles[c1];
  const auto [a2, b2] = iLocus.mClassAlleles[c2];
  const auto isMissing = [](std::uint32_t a) { return a == kMissingAllele; };
  if (mPloidy == kPloidy_Haploid) return (a1 != a2 && !isMissing(a1) && !isMissing(a2)) ? 1 : 0;
  const auto matches = [&](std::uint32_t x, std::uint32_t y) { return isMissing(x) || isMissing(y) || x == y; };
  if ((matches(a1, a2) && matches(b1, b2)) || (matches(a1, b2) && matches(b1, a2))) return 0;
  const bool isAnyMissing = isMissing(a1) || isMissing(b1) || isMissing(a2) || isMissing(b2);
  if (!isAnyMissing && a1 != a2 && a1 != b2 && b1 != a2 && b1 != b2) return 2;
  return 1;
}

void FastStats::FinishLocus(Locus& ioLocus) const {
  ioLocus.mNumAlleles = ioLocus.mNumCodes;
  const std::size_t theSide = std::size_t{ioLocus.mNumAlleles} + 1;
  if (theSide * theSide <= 4096) {
    ioLocus.mClassTable.assign(theSide * theSide, kMissingAllele);  // kMissingAllele: no such class
    for (const auto& [theKey, theClass] : ioLocus.mClassOfAlleles) {
      const auto theLow = static_cast<std::uint32_t>(theKey >> 32);
      const auto theHigh = static_cast<std::uint32_t>(theKey & 0xFFFFFFFFu);
      const auto theIndex = [&](std::uint32_t a) { return a == kMissingAllele ? ioLocus.mNumAlleles : a; };
      ioLocus.mClassTable[theIndex(theLow) * theSide + theIndex(theHigh)] = theClass;
    }
  }
  const std::size_t theK = ioLocus.NumClasses();
  if (mPloidy != kPloidy_Haploid) AddFeatures(ioLocus);
  ioLocus.mDistance.assign(theK * theK, 0);
  ioLocus.mIsWildcard.assign(theK, 1);
  ioLocus.mIsMissingClass.assign(theK, 0);
  for (std::uint32_t c = 0; c < theK; ++c) ioLocus.mIsMissingClass[c] = IsMissingClass(ioLocus, c) ? 1 : 0;
  ioLocus.mCompatible.assign(theK, {});
  for (std::uint32_t c1 = 0; c1 < theK; ++c1) {
    for (std::uint32_t c2 = 0; c2 < theK; ++c2) {
      const int d = CellDistance(ioLocus, c1, c2);
      ioLocus.mDistance[c1 * theK + c2] = static_cast<std::uint8_t>(d);
      if (d == 0) {
        ioLocus.mCompatible[c1].push_back(c2);
      } else {
        ioLocus.mIsWildcard[c1] = 0;
      }
    }
  }
}

// The features of the diploid classes: complete (both alleles present),
// half missing (x,?), and per present allele x: f_x (x is present), g_x
// (the class is x/x) and h_x (the class is x/?). With W the form whose block
// on (complete, half missing) is [[2, 1], [1, 0]] and whose diagonal is -1
// on f and g, +1 on h, φ(a)ᵀ W φ(a') is the relaxed distance: two complete
// cells are 2 apart less the alleles they share, a complete cell and x/?
// are 1 apart less whether x is in the first, and a cell with a missing
// allele and another with one (or ?/? and anything) are 0 apart.
void FastStats::AddFeatures(Locus& ioLocus) {
  const std::uint32_t theA = ioLocus.mNumAlleles;
  ioLocus.mFeatureSign.assign(kNumPresenceFeatures + 3 * std::size_t{theA}, -1);
  ioLocus.mFeatureSign[kComplete] = 0;  // the block is applied on its own
  ioLocus.mFeatureSign[kHalfMissing] = 0;
  for (std::uint32_t x = 0; x < theA; ++x) ioLocus.mFeatureSign[kNumPresenceFeatures + 2 * theA + x] = 1;
  ioLocus.mFeatures.clear();
  ioLocus.mFeatureStart.assign(1, 0);
  for (const auto& [theLow, theHigh] : ioLocus.mClassAlleles) {
    const auto theFeature = [&](std::uint32_t iKind, std::uint32_t x) {
      return kNumPresenceFeatures + iKind * theA + x;
    };
    if (theHigh != kMissingAllele) {
      ioLocus.mFeatures.insert(
          ioLocus.mFeatures.end(),
          {kComplete, theFeature(0, theLow), theLow == theHigh ? theFeature(1, theLow) : theFeature(0, theHigh)});
    } else if (theLow != kMissingAllele) {
      ioLocus.mFeatures.insert(ioLocus.mFeatures.end(), {kHalfMissing, theFeature(0, theLow), theFeature(2, theLow)});
    }
    ioLocus.mFeatureStart.push_back(static_cast<std::uint32_t>(ioLocus.mFeatures.size()));
  }
}

void FastStats::Update(const TessarinModel& iModel) {
  CodeTable(iModel, false);
  ComputeSums();
}

void FastStats::UpdateFromSources(const std::vector<std::uint32_t>& iObservedCodes,
                                  const std::vector<std::uint32_t>& iSources) {
  YARL_ASSERT(iObservedCodes.size() == mNumRows * mNumCols && iSources.size() == mNumRows * mNumCols);
  for (std::size_t k = 0; k < mNumCols; ++k) {
    const std::uint32_t* theObserved = &iObservedCodes[k * mNumRows];
    const std::uint32_t* theSources = &iSources[k * mNumRows];
    std::uint32_t* theCodes = &mColCodes[k * mNumRows];
    for (std::size_t r = 0; r < mNumRows; ++r) theCodes[r] = theObserved[theSources[r]];
  }
  for (std::size_t r = 0; r < mNumRows; ++r) {
    for (std::size_t k = 0; k < mNumCols; ++k) mRowCodes[r * mNumCols + k] = mColCodes[k * mNumRows + r];
  }
  ComputeSums();
}

void FastStats::ComputeSums() {
  CountClasses();
  for (std::size_t k = 0; k < mNumCols; ++k) CountLocus(k);
  mNumIncompatible = 0;
  std::size_t thePair = 0;
  for (std::size_t i = 0; i + 1 < mNumCols; ++i) {
    for (std::size_t j = i + 1; j < mNumCols; ++j, ++thePair) {
      CountPairOfLoci(i, j, thePair);
      if (HasCycle(i, j)) ++mNumIncompatible;
    }
  }
  GroupIsolates();
}

// Σd and Σd² over pairs of isolates from the class counts of the locus
// (CountClasses).
void FastStats::CountLocus(std::size_t k) {
  const Locus& theLocus = mLoci[k];
  const std::size_t theK = theLocus.NumClasses();
  const std::size_t* theCounts = &mClassCounts[mClassOffset[k]];
  std::uint64_t theSum = 0;
  std::uint64_t theSumSq = 0;
  for (std::uint32_t c1 = 0; c1 < theK; ++c1) {
    for (std::uint32_t c2 = c1 + 1; c2 < theK; ++c2) {
      const std::uint64_t d = static_cast<std::uint64_t>(theLocus.Distance(c1, c2));
      const std::uint64_t thePairs = theCounts[c1] * theCounts[c2];
      theSum += thePairs * d;
      theSumSq += thePairs * d * d;
    }
  }
  mLocusSum[k] = theSum;
  mLocusSumSq[k] = theSumSq;
}

// Counts the distinct two-locus classes of the pair (mPairClasses, left for
// HasCycle) and takes from them Σ over pairs of isolates of d_i·d_j.
void FastStats::CountPairOfLoci(std::size_t i, std::size_t j, std::size_t iPair) {
  const Locus& theLocusI = mLoci[i];
  const Locus& theLocusJ = mLoci[j];
  const std::size_t theKi = theLocusI.NumClasses();
  const std::size_t theKj = theLocusJ.NumClasses();
  const std::size_t n = mNumRows;
  mPairClasses.clear();
  const std::uint32_t* theCodesI = &mColCodes[i * n];
  const std::uint32_t* theCodesJ = &mColCodes[j * n];
  const std::size_t theTableSize = theKi * theKj;
  const auto theNote = [&](std::uint32_t a, std::uint32_t b, std::uint32_t iCount) {
    if (iCount != 0) mPairClasses.push_back({a, b, iCount});
  };
  if (theTableSize * kNumTallies <= n) {
    // A small table: counted in kNumTallies copies taking turns, so that
    // successive isolates of one class do not wait on each other's count,
    // then summed in key order.
    std::uint32_t* theTallies = mPairTallies.data();
    std::size_t r = 0;
    for (; r + kNumTallies <= n; r += kNumTallies) {
      for (std::size_t c = 0; c < kNumTallies; ++c) {
        ++theTallies[(theCodesI[r + c] * theKj + theCodesJ[r + c]) * kNumTallies + c];
      }
    }
    for (; r < n; ++r) ++theTallies[(theCodesI[r] * theKj + theCodesJ[r]) * kNumTallies];
    for (std::uint32_t a = 0; a < theKi; ++a) {
      for (std::uint32_t b = 0; b < theKj; ++b) {
        std::uint32_t* theCopies = &theTallies[(a * theKj + b) * kNumTallies];
        std::uint32_t theCount = 0;
        for (std::size_t c = 0; c < kNumTallies; ++c) theCount += std::exchange(theCopies[c], 0);
        theNote(a, b, theCount);
      }
    }
  } else if (theTableSize <= 4 * n) {
    // Counted without noting keys, then read in key order.
    for (std::size_t r = 0; r < n; ++r) ++mPairCount[theCodesI[r] * theKj + theCodesJ[r]];
    for (std::uint32_t a = 0; a < theKi; ++a) {
      for (std::uint32_t b = 0; b < theKj; ++b) {
        if (std::uint32_t& theCount = mPairCount[a * theKj + b]; theCount != 0)
          theNote(a, b, std::exchange(theCount, 0));
      }
    }
  } else {
    // A large table: the keys noted as they first occur.
    mTouched.clear();
    for (std::size_t r = 0; r < n; ++r) {
      const std::size_t theKey = theCodesI[r] * theKj + theCodesJ[r];
      if (mPairCount[theKey]++ == 0) mTouched.push_back(theKey);
    }
    for (const std::size_t theKey : mTouched) {
      theNote(static_cast<std::uint32_t>(theKey / theKj), static_cast<std::uint32_t>(theKey % theKj),
              std::exchange(mPairCount[theKey], 0));
    }
  }

  mCrossSum[iPair] = mPloidy == kPloidy_Haploid ? HaploidCrossSum(theLocusI, theLocusJ) : DiploidCrossSum(i, j);
}

// Haploid cells differ exactly when both are present and unequal, so the
// pairs of isolates that differ at both loci are, among the isolates present
// at both, all pairs less those equal at the first locus, less those equal
// at the second, plus those equal at both.
std::uint64_t FastStats::HaploidCrossSum(const Locus& iLocusI, const Locus& iLocusJ) {
  const std::size_t theKj = iLocusJ.NumClasses();
  mMarginI.assign(iLocusI.NumClasses(), 0);
  mMarginJ.assign(theKj, 0);
  const auto thePairs = [](std::uint64_t n) { return n * (n - (n != 0 ? 1 : 0)) / 2; };
  std::uint64_t thePresent = 0;
  std::uint64_t theEqualAtBoth = 0;
  for (const auto& [a, b, theCount] : mPairClasses) {
    if (iLocusI.mIsMissingClass[a] != 0 || iLocusJ.mIsMissingClass[b] != 0) continue;
    const std::uint64_t n = theCount;
    thePresent += n;
    mMarginI[a] += n;
    mMarginJ[b] += n;
    theEqualAtBoth += thePairs(n);
  }
  std::uint64_t theEqualAtOne = 0;
  for (const std::uint64_t n : mMarginI) theEqualAtOne += thePairs(n);
  for (const std::uint64_t n : mMarginJ) theEqualAtOne += thePairs(n);
  return thePairs(thePresent) + theEqualAtBoth - theEqualAtOne;
}

// Σ over pairs of isolates of d_i·d_j for diploid loci, through the
// features of every class (see Locus): d(a, a') = φ(a)ᵀ W φ(a'), so the sum
// over ordered pairs of isolates, whose half is wanted (an isolate's
// distance to itself is 0), is Σ W_i[s][s'] W_j[u][u'] X[s][u] X[s'][u'] with
// X[s][u] the isolates having feature s at locus i and u at locus j. Each
// isolate adds to at most 3 x 3 cells of X, and the form costs a few
// operations per cell, whatever the number of classes.
std::uint64_t FastStats::DiploidCrossSum(std::size_t i, std::size_t j) {
  const Locus& theLocusI = mLoci[i];
  const Locus& theLocusJ = mLoci[j];
  const std::size_t theFi = theLocusI.mFeatureSign.size();
  const std::size_t theFj = theLocusJ.mFeatureSign.size();
  std::int64_t* theX = mFeatureCounts.data();  // all 0 between uses
  // With few alleles X is small and full, and is read whole; with many it
  // is mostly empty, and only the cells written are read.
  const bool isFull = theFi * theFj <= 9 * mPairClasses.size();
  mUsedCells.clear();
  const auto theAddCounts = [&](auto iNotesCells) {
    for (const auto& [a, b, theCount] : mPairClasses) {
      for (std::size_t f = theLocusI.mFeatureStart[a]; f < theLocusI.mFeatureStart[a + 1]; ++f) {
        std::int64_t* theRow = &theX[theLocusI.mFeatures[f] * theFj];
        for (std::size_t g = theLocusJ.mFeatureStart[b]; g < theLocusJ.mFeatureStart[b + 1]; ++g) {
          std::int64_t& theCell = theRow[theLocusJ.mFeatures[g]];
          if (iNotesCells && theCell == 0)
            mUsedCells.push_back(PairKey(theLocusI.mFeatures[f], theLocusJ.mFeatures[g]));
          theCell += theCount;
        }
      }
    }
  };
  if (isFull) {
    theAddCounts(std::false_type{});
  } else {
    theAddCounts(std::true_type{});
  }
  // Σ W_i[s][s'] W_j[u][u'] X[s][u] X[s'][u']: W is diagonal on the allele
  // features (signs σ) and [[2, 1], [1, 0]] on the complete and half-missing
  // features, so the sum is Σ over rows s ≥ 2 of σ_s Q(X_s, X_s), plus
  // 2 Q(X_0, X_0) + 2 Q(X_0, X_1), where
  // Q(x, y) = 2 x_0 y_0 + x_0 y_1 + x_1 y_0 + Σ_{u ≥ 2} σ_u x_u y_u.
  const std::int64_t* theCompleteRow = &theX[kComplete * theFj];
  const std::int64_t* theHalfMissingRow = &theX[kHalfMissing * theFj];
  std::int64_t theTwice = 0;
  if (isFull) {
    const auto theQ = [&](const std::int64_t* x, const std::int64_t* y) {
      std::int64_t theSum =
          2 * x[kComplete] * y[kComplete] + x[kComplete] * y[kHalfMissing] + x[kHalfMissing] * y[kComplete];
      for (std::size_t u = kNumPresenceFeatures; u < theFj; ++u) theSum += theLocusJ.mFeatureSign[u] * x[u] * y[u];
      return theSum;
    };
    theTwice = 2 * theQ(theCompleteRow, theCompleteRow) + 2 * theQ(theCompleteRow, theHalfMissingRow);
    for (std::size_t s = kNumPresenceFeatures; s < theFi; ++s) {
      const std::int64_t* theRow = &theX[s * theFj];
      if (std::any_of(theRow, theRow + theFj, [](std::int64_t x) { return x != 0; })) {
        theTwice += theLocusI.mFeatureSign[s] * theQ(theRow, theRow);
      }
    }
    std::fill(theX, theX + theFi * theFj, 0);
  } else {
    // The same sum cell by cell: each term holds a cell of row s ≥ 2 at an
    // allele feature or at the complete feature, or a cell of row 0.
    for (const std::uint64_t theCell : mUsedCells) {
      const std::size_t s = theCell >> 32;
      const std::size_t u = theCell & 0xFFFFFFFFu;
      const std::int64_t* theRow = &theX[s * theFj];
      const std::int64_t v = theRow[u];
      if (s >= kNumPresenceFeatures) {
        if (u >= kNumPresenceFeatures) {
          theTwice += theLocusI.mFeatureSign[s] * theLocusJ.mFeatureSign[u] * v * v;
        } else if (u == kComplete) {
          theTwice += theLocusI.mFeatureSign[s] * (2 * v * v + 2 * v * theRow[kHalfMissing]);
        }
      } else if (s == kComplete) {
        if (u >= kNumPresenceFeatures) {
          theTwice += 2 * theLocusJ.mFeatureSign[u] * (v * v + v * theHalfMissingRow[u]);
        } else if (u == kComplete) {
          theTwice += 2 * (2 * v * v + 2 * v * theRow[kHalfMissing]) +
                      2 * (2 * v * theHalfMissingRow[kComplete] + v * theHalfMissingRow[kHalfMissing]);
        } else {
          theTwice += 2 * v * theHalfMissingRow[kComplete];
        }
      }
    }
    for (const std::uint64_t theCell : mUsedCells) theX[(theCell >> 32) * theFj + (theCell & 0xFFFFFFFFu)] = 0;
  }
  YARL_ASSERT(theTwice >= 0 && theTwice % 2 == 0);
  return static_cast<std::uint64_t>(theTwice) / 2;
}

// The distinct two-locus genotypes of the pair (still in mPairClasses) are
// the edges of a graph on the alleles of the two loci; an edge between
// alleles already connected closes a cycle. Isolates with a missing allele
// at either locus add nothing, and a diploid isolate adds only where one of
// its cells is homozygous.
bool FastStats::HasCycle(std::size_t i, std::size_t j) {
  const Locus& theLocusI = mLoci[i];
  const Locus& theLocusJ = mLoci[j];
  std::vector<std::uint64_t>& theEdges = mEdges;
  theEdges.clear();
  for (const auto& [a, b, theCount] : mPairClasses) {
    if (theLocusI.mIsMissingClass[a] != 0 || theLocusJ.mIsMissingClass[b] != 0) continue;
    const auto [x1, y1] = theLocusI.mClassAlleles[a];
    const auto [x2, y2] = theLocusJ.mClassAlleles[b];
    if (x1 == y1) {
      theEdges.push_back(PairKey(x1, x2));
      if (y2 != x2) theEdges.push_back(PairKey(x1, y2));
    } else if (x2 == y2) {
      theEdges.push_back(PairKey(x1, x2));
      theEdges.push_back(PairKey(y1, x2));
    }
  }
  // Haploid edges come from distinct classes, so are distinct already; a
  // diploid genotype may give an edge another gave.
  if (mPloidy != kPloidy_Haploid) RemoveRepeatedEdges(theLocusJ.mNumAlleles, theEdges);
  AlleleForest theForest(mParents, theLocusI.mNumAlleles + theLocusJ.mNumAlleles);
  for (const std::uint64_t theEdge : theEdges) {
    const auto theAlleleI = static_cast<std::uint32_t>(theEdge >> 32);
    const auto theAlleleJ = static_cast<std::uint32_t>(theEdge & 0xFFFFFFFFu);
    if (!theForest.Join(theAlleleI, theLocusI.mNumAlleles + theAlleleJ)) return true;
  }
  return false;
}

// Keeps the first of every repeated edge between the alleles of two loci
// (the second locus having iNumAllelesJ alleles): marked in a table over
// the pairs of alleles while it is small, sorted otherwise.
void FastStats::RemoveRepeatedEdges(std::uint32_t iNumAllelesJ, std::vector<std::uint64_t>& ioEdges) {
  constexpr std::size_t kTableLimit = std::size_t{1} << 16;
  std::size_t theLargest = 0;
  for (const std::uint64_t theEdge : ioEdges) {
    theLargest = std::max<std::size_t>(theLargest, (theEdge >> 32) * iNumAllelesJ + (theEdge & 0xFFFFFFFFu));
  }
  if (theLargest >= kTableLimit) {
    std::sort(ioEdges.begin(), ioEdges.end());
    ioEdges.erase(std::unique(ioEdges.begin(), ioEdges.end()), ioEdges.end());
    return;
  }
  if (mIsEdgeSeen.size() <= theLargest) mIsEdgeSeen.resize(kTableLimit, 0);
  const auto theCell = [&](std::uint64_t iEdge) { return (iEdge >> 32) * iNumAllelesJ + (iEdge & 0xFFFFFFFFu); };
  std::size_t theKept = 0;
  for (const std::uint64_t theEdge : ioEdges) {
    char& isSeen = mIsEdgeSeen[theCell(theEdge)];
    if (isSeen == 0) ioEdges[theKept++] = theEdge;
    isSeen = 1;
  }
  ioEdges.resize(theKept);
  for (const std::uint64_t theEdge : ioEdges) mIsEdgeSeen[theCell(theEdge)] = 0;
}
