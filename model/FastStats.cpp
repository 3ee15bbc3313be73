/*
 * Turns the cells of a dataset into small integer codes per locus and derives statistics over
 * pairs of isolates from counts of those codes instead of from the texts. The constructor codes a
 * first table, which settles the alleles and genotype classes of the loci, and builds their
 * distance tables. Update then recodes a table of the same shape, whose alleles and genotypes must
 * already be known, and computes the sums per locus and per pair of loci, the number of pairs with
 * a cycle, and the greedy groups. The counting steps share scratch members, so their order
 * matters: codes first, then CountPairOfLoci directly followed by HasCycle.
 */
#include "FastStats.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <numeric>

#include "Assert.h"
#include "TessarinModel.h"

namespace {

// The first code fills the upper 32 bits, so sorted keys are ordered by first code, then by
// second, and a shift and a mask recover both.
std::uint64_t PairKey(std::uint32_t iLow, std::uint32_t iHigh) { return (std::uint64_t{iLow} << 32) | iHigh; }

// Union-find over the alleles of two loci, for the cycle test.
class AlleleForest {
 public:
  // Makes every node its own root; values left from an earlier use are overwritten.
  void Reset(std::size_t iNumNodes) {
    mParent.resize(iNumNodes);
    std::iota(mParent.begin(), mParent.end(), std::uint32_t{0});
  }
  // Joins the trees of a and b; false when they were one tree already.
  bool Join(std::uint32_t a, std::uint32_t b) {
    a = Root(a);
    b = Root(b);
    if (a == b) return false;
    // Roots are linked without regard to tree size; the path shortening in Root is what keeps the
    // walks short.
    mParent[a] = b;
    return true;
  }

 private:
  // Path halving: each step points a node at its grandparent and moves there, so later lookups
  // take fewer steps.
  std::uint32_t Root(std::uint32_t a) {
    while (mParent[a] != a) a = mParent[a] = mParent[mParent[a]];
    return a;
  }
  std::vector<std::uint32_t> mParent;
};

// The lowest leader (a bit of iLeaders, all before the current row) that is
// in every non-null bitset of iCompat, or iNone.
std::size_t FirstMatchingLeader(const std::vector<std::uint64_t>& iLeaders,
                                const std::vector<const std::uint64_t*>& iCompat, std::size_t iNone) {
  // Words are scanned from the lowest rows up, so the first word left non-zero holds the lowest
  // matching leader. Within a word the scan over loci stops as soon as no candidate is left.
  for (std::size_t w = 0; w < iLeaders.size(); ++w) {
    std::uint64_t theBits = iLeaders[w];
    for (auto theRows = iCompat.begin(); theBits != 0 && theRows != iCompat.end(); ++theRows) {
      // A null entry means that the locus excludes no row. If all entries are null, the result is
      // simply the lowest leader.
      if (*theRows != nullptr) theBits &= (*theRows)[w];
    }
    // Bit 3 of word 1, for example, is row 67.
    if (theBits != 0) return w * 64 + static_cast<std::size_t>(std::countr_zero(theBits));
  }
  return iNone;
}

}  // namespace

FastStats::FastStats(const TessarinModel& iModel)
    : mPloidy(iModel.GetPloidy()), mNumRows(iModel.GetNumRows()), mNumCols(iModel.GetNumCols()) {
  // Rounds up: 64 rows take one word, 65 take two.
  mNumWords = (mNumRows + 63) / 64;
  mLoci.resize(mNumCols);
  // This is the one call that may add alleles and classes. The sizes below are read from its
  // result.
  CodeTable(iModel, true);
  // Running totals, so that class c of locus k has index mClassOffset[k] + c in the arrays over
  // all classes. Loci with 3 and 2 classes give offsets 0, 3 and 5.
  mClassOffset.resize(mNumCols + 1, 0);
  std::size_t theMaxClasses = 0;
  double theBytes = 0.0;
  for (std::size_t k = 0; k < mNumCols; ++k) {
    const auto theK = static_cast<double>(mLoci[k].NumClasses());
    mClassOffset[k + 1] = mClassOffset[k] + mLoci[k].NumClasses();
    theMaxClasses = std::max(theMaxClasses, mLoci[k].NumClasses());
    // One byte per pair of classes for the distances, and two bitsets of 8-byte words per class:
    // its members and its compatible rows. The estimate is in double so that large class counts
    // cannot wrap around.
    theBytes += theK * theK + 2.0 * theK * static_cast<double>(mNumWords) * 8.0;
  }
  // Allows for the scratch over two-locus classes: mPairCount gets this many entries and mRowSums
  // grows to at most as many.
  theBytes += 12.0 * static_cast<double>(theMaxClasses) * static_cast<double>(theMaxClasses);
  mIsUsable = theBytes <= kMemoryLimitBytes;
  // Leaves before the large arrays are allocated. Update indexes those arrays, so it must not be
  // called on an object that is not usable.
  if (!mIsUsable) return;
  for (Locus& theLocus : mLoci) FinishLocus(theLocus);
  // Must be all zero whenever CountPairOfLoci starts. HasCycle restores that by clearing just the
  // entries that were touched.
  mPairCount.assign(theMaxClasses * theMaxClasses, 0);
  mMembers.assign(mClassOffset.back(), Bits(mNumWords, 0));
  mCompatRows.assign(mClassOffset.back(), Bits());
  mHasCompatRows.assign(mClassOffset.back(), false);
  mLocusSum.assign(mNumCols, 0);
  mLocusSumSq.assign(mNumCols, 0);
  // One entry per pair of loci i < j, in the order (0,1), (0,2), ..., (1,2), ... that Update
  // walks.
  mCrossSum.assign(mNumCols * (mNumCols - 1) / 2, 0);
}

// Codes are numbered from 0 in order of first appearance at the locus. Short and long texts draw
// from the same counter, so a code identifies one allele whichever store holds it.
std::uint32_t FastStats::AlleleCode(Locus& ioLocus, const std::string& iText, bool iMayAdd) {
  if (TessarinModel::IsMissing(iText)) return kMissingAllele;
  constexpr std::size_t kLinearLimit = 16;
  if (iText.size() <= 7) {
    // The length goes in first and ends up above the characters, so texts of different lengths
    // cannot collide. Seven characters plus the length fill the 64 bits exactly. "12" becomes the
    // bytes 2, 49, 50.
    std::uint64_t thePacked = iText.size();
    for (const char theChar : iText) thePacked = (thePacked << 8) | static_cast<unsigned char>(theChar);
    // Up to 16 short alleles are searched one by one, beyond that through the map.
    if (ioLocus.mShortTexts.size() <= kLinearLimit) {
      for (std::size_t a = 0; a < ioLocus.mShortTexts.size(); ++a) {
        if (ioLocus.mShortTexts[a] == thePacked) return ioLocus.mShortCodes[a];
      }
    } else if (const auto theFound = ioLocus.mShortMap.find(thePacked); theFound != ioLocus.mShortMap.end()) {
      return theFound->second;
    }
    // Reached only when the text has no code yet, which is acceptable only while the constructor
    // codes the first table.
    YARL_ASSERT_TEXT(iMayAdd, "a randomised dataset holds an allele unknown to its locus");
    ioLocus.mShortTexts.push_back(thePacked);
    ioLocus.mShortCodes.push_back(ioLocus.mNumCodes);
    // The map is filled from the first allele on, even while the linear search is in use, so it is
    // complete when the locus passes the limit.
    ioLocus.mShortMap.emplace(thePacked, ioLocus.mNumCodes);
    return ioLocus.mNumCodes++;
  }
  const auto theFound = ioLocus.mLongCodes.find(iText);
  if (theFound != ioLocus.mLongCodes.end()) return theFound->second;
  YARL_ASSERT_TEXT(iMayAdd, "a randomised dataset holds an allele unknown to its locus");
  ioLocus.mLongCodes.emplace(iText, ioLocus.mNumCodes);
  return ioLocus.mNumCodes++;
}

// A class is an unordered pair of alleles: sorting the codes gives A/B and B/A the same class. The
// missing code is the highest and so ends up second.
std::uint32_t FastStats::ClassCode(Locus& ioLocus, std::uint32_t iAllele1, std::uint32_t iAllele2, bool iMayAdd) {
  const std::uint32_t theLow = std::min(iAllele1, iAllele2);
  const std::uint32_t theHigh = std::max(iAllele1, iAllele2);
  // The table is empty until FinishLocus fills it, so the constructor's coding takes the map
  // below, as do loci whose table would be too large.
  if (!ioLocus.mClassTable.empty()) {
    // Missing alleles take the last row and column of the table.
    const std::size_t theSide = std::size_t{ioLocus.mNumAlleles} + 1;
    // With 3 alleles the side is 4, and allele 1 with a missing one is found at 1 * 4 + 3 = 7.
    const auto theIndex = [&](std::uint32_t a) { return a == kMissingAllele ? ioLocus.mNumAlleles : a; };
    const std::uint32_t theClass = ioLocus.mClassTable[theIndex(theLow) * theSide + theIndex(theHigh)];
    // Knowing both alleles is not enough: their combination must have occurred in the first table,
    // since distances exist only for those classes.
    YARL_ASSERT_TEXT(theClass != kMissingAllele, "a randomised dataset holds a genotype unknown to its locus");
    return theClass;
  }
  const std::uint64_t theKey = PairKey(theLow, theHigh);
  const auto theFound = ioLocus.mClassOfAlleles.find(theKey);
  if (theFound != ioLocus.mClassOfAlleles.end()) return theFound->second;
  YARL_ASSERT_TEXT(iMayAdd, "a randomised dataset holds a genotype unknown to its locus");
  // The code is the position in mClassAlleles, so it must be taken before the pair is appended.
  const auto theCode = static_cast<std::uint32_t>(ioLocus.mClassAlleles.size());
  ioLocus.mClassOfAlleles.emplace(theKey, theCode);
  ioLocus.mClassAlleles.emplace_back(theLow, theHigh);
  return theCode;
}

void FastStats::CodeTable(const TessarinModel& iModel, bool iMayAdd) {
  // The buffers, bitsets and offsets were sized for the first table's shape.
  YARL_ASSERT(iModel.GetNumRows() == mNumRows && iModel.GetNumCols() == mNumCols);
  // The codes are kept in two layouts: by row for comparing whole isolates in GroupIsolates, by
  // locus for the counting loops, which run down one or two loci.
  mRowCodes.resize(mNumRows * mNumCols);
  mColCodes.resize(mNumRows * mNumCols);
  for (std::size_t r = 0; r < mNumRows; ++r) {
    for (std::size_t k = 0; k < mNumCols; ++k) {
      Locus& theLocus = mLoci[k];
      std::uint32_t theClass = 0;
      if (mPloidy == kPloidy_Haploid) {
        const std::uint32_t theAllele = AlleleCode(theLocus, (*iModel.HaploData())[r][k], iMayAdd);
        // A haploid cell is stored as a pair of equal alleles, so HasCycle can treat it like a
        // homozygous one.
        theClass = ClassCode(theLocus, theAllele, theAllele, iMayAdd);
      } else {
        const tAllelePair& theCell = (*iModel.DiploData())[r][k];
        // The two calls may be evaluated in either order, so which of two new alleles gets the
        // lower code is not fixed. The statistics do not depend on that numbering.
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
  // A missing allele matches anything, and the alleles may be paired either way round. 1/2 against
  // 2/missing gives 0, because 2 pairs with 2 and 1 with the missing allele.
  if ((matches(a1, a2) && matches(b1, b2)) || (matches(a1, b2) && matches(b1, a2))) return 0;
  const bool isAnyMissing = isMissing(a1) || isMissing(b1) || isMissing(a2) || isMissing(b2);
  // Distance 2 needs four known alleles with none shared. A mismatch with a missing allele counts
  // 1, as 1/1 against 2/missing does, and so does 1/2 against 1/3.
  if (!isAnyMissing && a1 != a2 && a1 != b2 && b1 != a2 && b1 != b2) return 2;
  return 1;
}

void FastStats::FinishLocus(Locus& ioLocus) const {
  // From here on the allele codes of the locus are fixed; this count also serves as the table
  // index of a missing allele.
  ioLocus.mNumAlleles = ioLocus.mNumCodes;
  const std::size_t theSide = std::size_t{ioLocus.mNumAlleles} + 1;
  // Holds for up to 63 alleles, a side of 64 with the missing one.
  if (theSide * theSide <= 4096) {
    ioLocus.mClassTable.assign(theSide * theSide, kMissingAllele);  // kMissingAllele: no such class
    for (const auto& [theKey, theClass] : ioLocus.mClassOfAlleles) {
      const auto theLow = static_cast<std::uint32_t>(theKey >> 32);
      const auto theHigh = static_cast<std::uint32_t>(theKey & 0xFFFFFFFFu);
      const auto theIndex = [&](std::uint32_t a) { return a == kMissingAllele ? ioLocus.mNumAlleles : a; };
      // Only the lower-first order is filled, which suffices because ClassCode sorts the pair
      // before its lookup.
      ioLocus.mClassTable[theIndex(theLow) * theSide + theIndex(theHigh)] = theClass;
    }
  }
  const std::size_t theK = ioLocus.NumClasses();
  ioLocus.mDistance.assign(theK * theK, 0);
  // Assumed true until some class is found at a distance above 0. A class with all alleles missing
  // stays a wildcard, and so does the sole class of a uniform locus.
  ioLocus.mIsWildcard.assign(theK, true);
  ioLocus.mCompatible.assign(theK, {});
  for (std::uint32_t c1 = 0; c1 < theK; ++c1) {
    for (std::uint32_t c2 = 0; c2 < theK; ++c2) {
      const int d = CellDistance(ioLocus, c1, c2);
      ioLocus.mDistance[c1 * theK + c2] = static_cast<std::uint8_t>(d);
      if (d == 0) {
        // A class is at distance 0 from itself, so its list holds at least itself.
        ioLocus.mCompatible[c1].push_back(c2);
      } else {
        ioLocus.mIsWildcard[c1] = false;
      }
    }
  }
}

void FastStats::Update(const TessarinModel& iModel) {
  CodeTable(iModel, false);
  for (std::size_t k = 0; k < mNumCols; ++k) CountLocus(k);
  mNumIncompatible = 0;
  std::size_t thePair = 0;
  for (std::size_t i = 0; i + 1 < mNumCols; ++i) {
    for (std::size_t j = i + 1; j < mNumCols; ++j, ++thePair) {
      // HasCycle reads the touched keys and clears the counts that this call leaves behind, so
      // nothing that uses them may come between the two.
      CountPairOfLoci(i, j, thePair);
      if (HasCycle(i, j)) ++mNumIncompatible;
    }
  }
  GroupIsolates();
}

// Σd and Σd² over pairs of isolates from the class counts of the locus.
void FastStats::CountLocus(std::size_t k) {
  const Locus& theLocus = mLoci[k];
  const std::size_t theK = theLocus.NumClasses();
  std::vector<std::uint64_t> theCounts(theK, 0);
  for (std::size_t r = 0; r < mNumRows; ++r) ++theCounts[mColCodes[k * mNumRows + r]];
  std::uint64_t theSum = 0;
  std::uint64_t theSumSq = 0;
  for (std::uint32_t c1 = 0; c1 < theK; ++c1) {
    // Isolates of the same class are at distance 0, so only pairs of different classes count.
    // Classes with 3 and 2 isolates at distance 2 form 6 pairs, adding 12 to the sum and 24 to the
    // sum of squares.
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

// Σ over pairs of isolates of d_i·d_j, from the counts N(a,b) of the
// distinct two-locus classes: ½ Σ N(a,b) N(a',b') D_i(a,a') D_j(b,b'). The
// inner sum over b' is formed once per class a' (mRowSums), which keeps the
// cost near (distinct two-locus classes) x (classes at one locus).
void FastStats::CountPairOfLoci(std::size_t i, std::size_t j, std::size_t iPair) {
  const Locus& theLocusI = mLoci[i];
  const Locus& theLocusJ = mLoci[j];
  const std::size_t theKj = theLocusJ.NumClasses();
  mTouched.clear();
  const std::uint32_t* theCodesI = &mColCodes[i * mNumRows];
  const std::uint32_t* theCodesJ = &mColCodes[j * mNumRows];
  for (std::size_t r = 0; r < mNumRows; ++r) {
    // Packs both classes into one index: with 4 classes at locus j, classes 2 and 3 give 11, and
    // dividing by 4 returns 2 and remainder 3.
    const std::size_t theKey = theCodesI[r] * theKj + theCodesJ[r];
    // A key is listed when its count leaves zero, so mTouched holds each distinct two-locus class
    // once.
    if (mPairCount[theKey]++ == 0) mTouched.push_back(theKey);
  }
  // Brings the keys with the same class of locus i together; the loop below opens a new row
  // whenever that class changes and would otherwise split its sums.
  std::sort(mTouched.begin(), mTouched.end());

  // Row sums: for each distinct class a' of locus i, U(a', b) = Σ_b' N(a',b') D_j(b',b).
  std::vector<std::uint32_t> theRowClass;
  mRowSums.clear();
  for (const std::uint64_t theKey : mTouched) {
    const auto a = static_cast<std::uint32_t>(theKey / theKj);
    const auto b = static_cast<std::uint32_t>(theKey % theKj);
    if (theRowClass.empty() || theRowClass.back() != a) {
      theRowClass.push_back(a);
      mRowSums.resize(mRowSums.size() + theKj, 0);
    }
    // Taken after the resize, which may move the storage.
    std::uint64_t* theRow = &mRowSums[mRowSums.size() - theKj];
    const std::uint64_t n = mPairCount[theKey];
    for (std::uint32_t b2 = 0; b2 < theKj; ++b2)
      theRow[b2] += n * static_cast<std::uint64_t>(theLocusJ.Distance(b, b2));
  }
  std::uint64_t theTwice = 0;
  for (const std::uint64_t theKey : mTouched) {
    const auto a = static_cast<std::uint32_t>(theKey / theKj);
    const auto b = static_cast<std::uint32_t>(theKey % theKj);
    std::uint64_t theInner = 0;
    for (std::size_t r = 0; r < theRowClass.size(); ++r) {
      const int theDist = theLocusI.Distance(a, theRowClass[r]);
      if (theDist != 0) theInner += static_cast<std::uint64_t>(theDist) * mRowSums[r * theKj + b];
    }
    theTwice += mPairCount[theKey] * theInner;
  }
  // The sum met every pair of isolates from both sides, and an isolate paired with itself adds 0,
  // so the halving is exact. Two isolates at distances 1 and 2 give 2 + 2 = 4, hence 2.
  mCrossSum[iPair] = theTwice / 2;
}

// The distinct two-locus genotypes of the pair (still in mTouched and
// mPairCount) are the edges of a graph on the alleles of the two loci; an
// edge between alleles already connected closes a cycle. Isolates with a
// missing allele at either locus add nothing, and a diploid isolate adds
// only where one of its cells is homozygous. Clears mPairCount.
bool FastStats::HasCycle(std::size_t i, std::size_t j) {
  const Locus& theLocusI = mLoci[i];
  const Locus& theLocusJ = mLoci[j];
  const std::size_t theKj = theLocusJ.NumClasses();
  std::vector<std::uint64_t> theEdges;
  for (const std::uint64_t theKey : mTouched) {
    // Cleared before any skip below, and for all keys before the early return further down, so the
    // next pair of loci starts from zero.
    mPairCount[theKey] = 0;
    const auto a = static_cast<std::uint32_t>(theKey / theKj);
    const auto b = static_cast<std::uint32_t>(theKey % theKj);
    if (IsMissingClass(theLocusI, a) || IsMissingClass(theLocusJ, b)) continue;
    const auto [x1, y1] = theLocusI.mClassAlleles[a];
    const auto [x2, y2] = theLocusJ.mClassAlleles[b];
    // With one cell homozygous it is certain which alleles occur together. With both heterozygous
    // it is not, so neither branch applies.
    if (x1 == y1) {
      theEdges.push_back(PairKey(x1, x2));
      theEdges.push_back(PairKey(x1, y2));
    } else if (x2 == y2) {
      theEdges.push_back(PairKey(x1, x2));
      theEdges.push_back(PairKey(y1, x2));
    }
  }
  std::sort(theEdges.begin(), theEdges.end());
  // Repeated edges must go: a second copy would join alleles already connected and look like a
  // cycle.
  theEdges.erase(std::unique(theEdges.begin(), theEdges.end()), theEdges.end());
  AlleleForest theForest;
  // Alleles of locus i take the first nodes, those of locus j the nodes after them.
  theForest.Reset(theLocusI.mNumAlleles + theLocusJ.mNumAlleles);
  for (const std::uint64_t theEdge : theEdges) {
    const auto theAlleleI = static_cast<std::uint32_t>(theEdge >> 32);
    const auto theAlleleJ = static_cast<std::uint32_t>(theEdge & 0xFFFFFFFFu);
    // With two alleles at each locus, the combinations 0-0, 0-1 and 1-0 connect all four nodes,
    // and 1-1 then closes the cycle.
    if (!theForest.Join(theAlleleI, theLocusI.mNumAlleles + theAlleleJ)) return true;
  }
  return false;
}

// The isolates whose class at locus k is at distance 0 from class c, or
// nullptr when that is every isolate.
const std::uint64_t* FastStats::CompatibleRows(std::size_t k, std::uint32_t c) {
  const Locus& theLocus = mLoci[k];
  if (theLocus.mIsWildcard[c]) return nullptr;
  const std::size_t theIndex = mClassOffset[k] + c;
  // Built at first request within an Update, from mMembers, which must be complete for all rows by
  // then.
  if (!mHasCompatRows[theIndex]) {
    Bits& theBits = mCompatRows[theIndex];
    theBits.assign(mNumWords, 0);
    for (const std::uint32_t c2 : theLocus.mCompatible[c]) {
      const Bits& theMembers = mMembers[mClassOffset[k] + c2];
      for (std::size_t w = 0; w < mNumWords; ++w) theBits[w] |= theMembers[w];
    }
    mHasCompatRows[theIndex] = true;
  }
  // The pointer stays valid while other classes are built, since the outer vector keeps its size
  // after construction.
  return mCompatRows[theIndex].data();
}

// Greedy grouping in isolate order, as over the table of distances: each
// isolate joins the first earlier group leader at distance 0, else leads a
// group. Rows without missing cells match only equal rows; equal rows go
// where the first of them went, found by sorting. A row with missing cells
// is compared with all rows at once through bitsets, which also counts its
// pairs at distance 0.
void FastStats::GroupIsolates() {
  for (Bits& theBits : mMembers) std::fill(theBits.begin(), theBits.end(), 0);
  // Sets built for the previous table no longer fit the new members.
  std::fill(mHasCompatRows.begin(), mHasCompatRows.end(), false);
  std::vector<bool> isRowMissing(mNumRows, false);
  Bits theMissingRows(mNumWords, 0);
  for (std::size_t r = 0; r < mNumRows; ++r) {
    for (std::size_t k = 0; k < mNumCols; ++k) {
      const std::uint32_t c = mRowCodes[r * mNumCols + k];
      mMembers[mClassOffset[k] + c][r / 64] |= std::uint64_t{1} << (r % 64);
      if (IsMissingClass(mLoci[k], c)) isRowMissing[r] = true;
    }
    if (isRowMissing[r]) theMissingRows[r / 64] |= std::uint64_t{1} << (r % 64);
  }

  // Equal complete rows: each points at the first of its kind.
  std::vector<std::size_t> theComplete;
  for (std::size_t r = 0; r < mNumRows; ++r) {
    if (!isRowMissing[r]) theComplete.push_back(r);
  }
  const auto theRowLess = [this](std::size_t r1, std::size_t r2) {
    const auto* p1 = &mRowCodes[r1 * mNumCols];
    const auto* p2 = &mRowCodes[r2 * mNumCols];
    const int theOrder = std::lexicographical_compare(p1, p1 + mNumCols, p2, p2 + mNumCols)   ? -1
                         : std::lexicographical_compare(p2, p2 + mNumCols, p1, p1 + mNumCols) ? 1
                                                                                              : 0;
    // Equal rows are ordered by isolate, so the first of a run is the earliest one and has its
    // group before the others are reached.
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
    // The number of equal rows before this one in the run. Adding it at each row counts the pairs:
    // three equal rows add 0 + 1 + 2 = 3.
    theRun = isSameAsPrev ? theRun + 1 : 0;
    mNumMatchingPairs += theRun;
    theFirstEqual[r] = isSameAsPrev ? theFirstEqual[theComplete[p - 1]] : r;
  }

  Bits theLeaders(mNumWords, 0);
  std::vector<std::size_t> theGroupOf(mNumRows);
  std::vector<int> theSizes(mNumRows, 0);
  std::vector<const std::uint64_t*> theCompat(mNumCols);
  Bits theMatches(mNumWords);
  std::uint64_t theMissingPairsTwice = 0;
  for (std::size_t r = 0; r < mNumRows; ++r) {
    std::size_t theGroup = r;
    if (!isRowMissing[r] && theFirstEqual[r] != r) {
      // A search would give the same group: leaders added since the first equal row have higher
      // numbers than the one it joined or became.
      theGroup = theGroupOf[theFirstEqual[r]];
    } else {
      for (std::size_t k = 0; k < mNumCols; ++k) theCompat[k] = CompatibleRows(k, mRowCodes[r * mNumCols + k]);
      // Returns r itself when no leader matches, which makes the row a leader.
      theGroup = FirstMatchingLeader(theLeaders, theCompat, r);
      if (theGroup == r) theLeaders[r / 64] |= std::uint64_t{1} << (r % 64);
      // Pairs of complete rows were counted from the sorted runs, so only rows with missing cells
      // need their matches counted here.
      if (isRowMissing[r]) {
        // All bits start set, including those past the last row; the mask below removes them. With
        // 70 rows the last of two words keeps 6 bits.
        std::fill(theMatches.begin(), theMatches.end(), ~std::uint64_t{0});
        for (const std::uint64_t* theRows : theCompat) {
          if (theRows == nullptr) continue;
          for (std::size_t w = 0; w < mNumWords; ++w) theMatches[w] &= theRows[w];
        }
        for (std::size_t w = 0; w < mNumWords; ++w) {
          const std::uint64_t theBits =
              theMatches[w] & (w + 1 == mNumWords && mNumRows % 64 != 0 ? (std::uint64_t{1} << (mNumRows % 64)) - 1
                                                                        : ~std::uint64_t{0});
          // A pair with a complete row is seen from this side only and counts once. A pair of rows
          // that both have missing cells is seen from both, so it goes to the doubled count.
          mNumMatchingPairs += static_cast<std::uint64_t>(std::popcount(theBits & ~theMissingRows[w]));
          theMissingPairsTwice += static_cast<std::uint64_t>(std::popcount(theBits & theMissingRows[w]));
        }
        // A row is at distance 0 from itself, so its own bit was in the count just added.
        --theMissingPairsTwice;  // the row itself
      }
    }
    theGroupOf[r] = theGroup;
    ++theSizes[theGroup];
  }
  mNumMatchingPairs += theMissingPairsTwice / 2;
  // Sizes are indexed by the leader's row, so zeros belong to rows that joined another group.
  mNumGroups = static_cast<int>(std::count_if(theSizes.begin(), theSizes.end(), [](int s) { return s != 0; }));
  mMaxGroupSize = *std::max_element(theSizes.begin(), theSizes.end());
  mGroupSizes.clear();
  std::copy_if(theSizes.begin(), theSizes.end(), std::back_inserter(mGroupSizes), [](int s) { return s != 0; });
}
