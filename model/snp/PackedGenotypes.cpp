/*
 * Packs genotype sites into bit planes or class codes and reads, permutes and copies them in that
 * form. Sites enter one at a time through AddSite, which FromModel feeds column by column; the
 * largest allele decides whether a site becomes one bit per plane or a row of codes. The site list
 * keeps the input order and holds each site's index in its own store, which Cell follows back to
 * the alleles. The permuting methods overwrite a result prepared by the caller, while Subset and
 * Rows build a new store.
 */
#include "snp/PackedGenotypes.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "Assert.h"
#include "data/TessarinModel.h"
#include "snp/PairDistanceKernels.h"

namespace {

constexpr int kMaxAllele = 32767;
// Codes run from 0 to one less than the number of classes, so the highest is 65534 and fits 16
// bits.
constexpr std::size_t kMaxClasses = 0xFFFF;

// A cell's alleles low first, a missing allele last.
PackedGenotypes::ClassAlleles Normalised(int a, int b) {
  if (a < 0) a = -1;
  if (b < 0) b = -1;
  // Puts a missing allele last and otherwise the lower one first: (-1, 3) becomes (3, -1) and (2,
  // 1) becomes (1, 2). With both missing the swap changes nothing.
  if (a < 0 || (b >= 0 && b < a)) std::swap(a, b);
  return {a, b};
}

// The allele number written in iText; -1 for a missing allele.
int AlleleNumber(const std::string& iText) {
  if (TessarinModel::IsMissing(iText)) return -1;
  // At most five digits keep std::stoi within range, and the test for an empty text has to come
  // before iText[0]. "01" fails on its leading zero; "40000" passes here but fails the limit
  // below.
  const bool isPlain = !iText.empty() && iText.size() <= 5 && (iText == "0" || iText[0] != '0') &&
                       std::all_of(iText.begin(), iText.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!isPlain || std::stoi(iText) > kMaxAllele) {
    throw std::invalid_argument("allele \"" + iText + "\" is not an allele number");
  }
  return std::stoi(iText);
}

}  // namespace

PackedGenotypes::PackedGenotypes(std::size_t iNumSamples, int iPloidy)
    : mNumSamples(iNumSamples), mPloidy(iPloidy), mNumPlanes(iPloidy == 1 ? kHaploidPlanes : kDiploidPlanes) {
  YARL_ASSERT(iPloidy == 1 || iPloidy == 2);
}

PackedGenotypes PackedGenotypes::FromModel(const TessarinModel& iModel) {
  const std::size_t theNumRows = iModel.GetNumRows();
  const std::size_t theNumCols = iModel.GetNumCols();
  const int thePloidy = iModel.GetPloidy() == kPloidy_Haploid ? 1 : 2;
  PackedGenotypes theData(theNumRows, thePloidy);
  // One buffer serves all columns, since each column overwrites it in full.
  std::vector<int> theAlleles(theNumRows * static_cast<std::size_t>(thePloidy));
  for (std::size_t k = 0; k < theNumCols; ++k) {
    for (std::size_t r = 0; r < theNumRows; ++r) {
      if (thePloidy == 1) {
        theAlleles[r] = AlleleNumber((*iModel.HaploData())[r][k]);
      } else {
        const tAllelePair& theCell = (*iModel.DiploData())[r][k];
        theAlleles[2 * r] = AlleleNumber(theCell.alleleA);
        theAlleles[2 * r + 1] = AlleleNumber(theCell.alleleB);
      }
    }
    theData.AddSite("1", static_cast<long long>(k) + 1, theAlleles);
  }
  return theData;
}

void PackedGenotypes::AddChrom(const std::string& iChrom, Site& ioSite) {
  // A run of sites on one chromosome needs no search. A name met again later gets its old index,
  // so the names stay distinct.
  if (!mChromNames.empty() && mChromNames.back() == iChrom) {
    ioSite.mChrom = static_cast<std::uint32_t>(mChromNames.size() - 1);
    return;
  }
  const auto theFound = std::find(mChromNames.begin(), mChromNames.end(), iChrom);
  // For a new name the offset of end() is the index that push_back will give it. Both uses of
  // theFound come before push_back, which may invalidate it.
  ioSite.mChrom = static_cast<std::uint32_t>(theFound - mChromNames.begin());
  if (theFound == mChromNames.end()) mChromNames.push_back(iChrom);
}

// Bits are only switched on, so they must still be 0 here; AddSite appends words filled with 0 and
// uses each bit index once.
void PackedGenotypes::SetBits(std::size_t iBit, std::span<const int> iAlleles) {
  std::uint64_t* theWords = MutableWord(iBit / 64, 0);
  const unsigned theShift = iBit % 64;
  const auto thePlanes = static_cast<std::size_t>(mNumPlanes);
  const auto theBit = [theShift](bool iIsSet) { return static_cast<std::uint64_t>(iIsSet) << theShift; };
  if (mPloidy == 1) {
    for (std::size_t r = 0; r < mNumSamples; ++r) {
      const int a = iAlleles[r];
      // A missing allele is negative and passes neither test, so its cell leaves both bits 0.
      theWords[r * thePlanes] |= theBit(a == 0);
      theWords[r * thePlanes + 1] |= theBit(a == 1);
    }
    return;
  }
  bool hasHalfMissing = false;
  for (std::size_t r = 0; r < mNumSamples; ++r) {
    const int a = iAlleles[2 * r];
    const int b = iAlleles[2 * r + 1];
    // True when exactly one allele is missing: 0/? sets planes R and H, 0/1 sets R and A, and ?/?
    // sets none.
    const bool isHalfMissing = (a < 0) != (b < 0);
    theWords[r * thePlanes] |= theBit(a == 0 || b == 0);
    theWords[r * thePlanes + 1] |= theBit(a == 1 || b == 1);
    theWords[r * thePlanes + 2] |= theBit(isHalfMissing);
    hasHalfMissing |= isHalfMissing;
  }
  // Lets the permuting methods skip the third plane. Multi-allelic sites don't come through here,
  // so their half-missing cells leave the flag alone.
  mHasHalfMissing |= hasHalfMissing;
}

// Codes count up in order of first appearance within the site. The cell must be normalised, or 1/2
// and 2/1 would become two classes.
std::uint16_t PackedGenotypes::MultiCode(MultiSite& ioSite, const ClassAlleles& iCell) {
  const auto theFound = std::find(ioSite.mClasses.begin(), ioSite.mClasses.end(), iCell);
  if (theFound != ioSite.mClasses.end()) return static_cast<std::uint16_t>(theFound - ioSite.mClasses.begin());
  if (ioSite.mClasses.size() >= kMaxClasses) throw std::invalid_argument("too many genotypes at one site");
  ioSite.mClasses.push_back(iCell);
  return static_cast<std::uint16_t>(ioSite.mClasses.size() - 1);
}

// Both exceptions come before the store changes: the allele limit is tested first, and classes are
// collected in local variables until the site is complete.
void PackedGenotypes::AddSite(const std::string& iChrom, long long iPosition, std::span<const int> iAlleles) {
  YARL_ASSERT(iAlleles.size() == mNumSamples * static_cast<std::size_t>(mPloidy));
  // With no isolates, or with every allele missing, the largest is negative and the site counts as
  // biallelic. Alleles 0 and 2 make it multi-allelic, although there are two of them.
  const int theLargest = iAlleles.empty() ? -1 : *std::max_element(iAlleles.begin(), iAlleles.end());
  const bool isBiallelic = theLargest <= 1;
  if (theLargest > kMaxAllele) throw std::invalid_argument("an allele number above " + std::to_string(kMaxAllele));
  const auto theCell = [&](std::size_t r) {
    return mPloidy == 1 ? Normalised(iAlleles[r], iAlleles[r]) : Normalised(iAlleles[2 * r], iAlleles[2 * r + 1]);
  };
  Site theSite;
  theSite.mPosition = iPosition;
  theSite.mIsMulti = !isBiallelic;
  if (isBiallelic) {
    theSite.mIndex = mNumBiallelic++;
    // A word is added when its first bit is needed: the 65th biallelic site has index 64, and 64 /
    // 64 = 1 equals the one word there so far.
    if (theSite.mIndex / 64 == mNumWords) {
      if (mNumWords % kBlockWords == 0) mBlocks.emplace_back();
      ++mNumWords;
      // Counted after the increment: 256 words give 255 % 256 + 1 = 256, a full block, and 257
      // give 1 in the next block.
      const std::size_t theWordsInBlock = (mNumWords - 1) % kBlockWords + 1;
      mBlocks.back().resize(theWordsInBlock * mNumSamples * static_cast<std::size_t>(mNumPlanes), 0);
    }
    SetBits(theSite.mIndex, iAlleles);
  } else {
    theSite.mIndex = mMulti.size();
    MultiSite theMulti;
    std::vector<std::uint16_t> theCodes(mNumSamples);
    for (std::size_t r = 0; r < mNumSamples; ++r) theCodes[r] = MultiCode(theMulti, theCell(r));
    const std::size_t theK = theMulti.mClasses.size();
    // A full square table makes a distance one lookup: with three classes, codes 1 and 2 meet at 1
    // * 3 + 2 = 5.
    theMulti.mDistance.resize(theK * theK);
    for (std::size_t c1 = 0; c1 < theK; ++c1) {
      for (std::size_t c2 = 0; c2 < theK; ++c2) {
        const auto [a1, a2] = theMulti.mClasses[c1];
        const auto [b1, b2] = theMulti.mClasses[c2];
        theMulti.mDistance[c1 * theK + c2] = static_cast<std::uint8_t>(PlainCellDistance(mPloidy, a1, a2, b1, b2));
      }
    }
    mMulti.push_back(std::move(theMulti));
    // Appending a whole site keeps the codes of site m at m * N, where MultiCodes looks, so mMulti
    // and mMultiCodes must grow together.
    mMultiCodes.insert(mMultiCodes.end(), theCodes.begin(), theCodes.end());
  }
  AddChrom(iChrom, theSite);
  mSites.push_back(theSite);
}

PackedGenotypes::ClassAlleles PackedGenotypes::Cell(std::size_t r, std::size_t k) const {
  const Site& theSite = mSites[k];
  if (theSite.mIsMulti) return mMulti[theSite.mIndex].mClasses[MultiCodes(theSite.mIndex)[r]];
  const std::uint64_t* theWord = Word(theSite.mIndex / 64, r);
  const unsigned theShift = theSite.mIndex % 64;
  const bool isRef = ((theWord[0] >> theShift) & 1) != 0;
  const bool isAlt = ((theWord[1] >> theShift) & 1) != 0;
  // The ploidy is tested first because a haploid store has no third plane; index 2 would belong to
  // the next isolate.
  const bool isHalf = mPloidy == 2 && ((theWord[2] >> theShift) & 1) != 0;
  if (mPloidy == 1) return isRef ? ClassAlleles{0, 0} : isAlt ? ClassAlleles{1, 1} : ClassAlleles{-1, -1};
  // Comes before the cases below, since 0/? also has the bit of allele 0 and would read as 0/0.
  if (isHalf) return {isRef ? 0 : 1, -1};
  if (isRef && isAlt) return {0, 1};
  if (isRef) return {0, 0};
  if (isAlt) return {1, 1};
  return {-1, -1};
}

std::string PackedGenotypes::CellText(std::size_t r, std::size_t k) const {
  const auto theText = [](int a) { return a < 0 ? std::string("?") : std::to_string(a); };
  const auto [a, b] = Cell(r, k);
  return mPloidy == 1 ? theText(a) : theText(a) + "/" + theText(b);
}

bool PackedGenotypes::IsMissing(std::size_t r, std::size_t k) const {
  const auto [a, b] = Cell(r, k);
  return a < 0 || b < 0;
}

// oResult must be another object than this one: the copying loops still read source isolates after
// writing earlier ones.
void PackedGenotypes::Permute(const std::vector<std::uint32_t>& iSources, PackedGenotypes& oResult) const {
  YARL_ASSERT(iSources.size() == mNumSamples * mSites.size());
  for (std::size_t k = 0; k < mSites.size(); ++k) PermuteSite(k, &iSources[k * mNumSamples], oResult);
}

namespace {

// Moves the bit iMask of kPlanes planes of each isolate's word from its
// source isolate's word, iPlanes planes apart.
template <std::size_t kPlanes>
void MoveBits(const std::uint64_t* iIn, std::uint64_t* ioOut, std::size_t iNumSamples, std::size_t iPlanes,
              const std::uint32_t* iSources, std::uint64_t iMask) {
  // iPlanes is the stride between isolates and kPlanes the number of planes moved; they are 3 and
  // 2 for diploid data without half-missing cells.
  for (std::size_t r = 0; r < iNumSamples; ++r) {
    const std::uint64_t* theFrom = &iIn[iSources[r] * iPlanes];
    std::uint64_t* theTo = &ioOut[r * iPlanes];
    // Replaces the site's bit and keeps the other 63 bits of the word.
    for (std::size_t p = 0; p < kPlanes; ++p) theTo[p] = (theTo[p] & ~iMask) | (theFrom[p] & iMask);
  }
}

// Word by word: each isolate's word of kPlanes planes gathered bit by bit,
// bit j from the word of isolate iSources[j * iNumSamples + r].
template <std::size_t kPlanes>
void GatherBits(const std::uint64_t* iIn, std::uint64_t* oOut, std::size_t iNumSamples, std::size_t iPlanes,
                const std::uint32_t* iSources, std::size_t iNumBits) {
  for (std::size_t r = 0; r < iNumSamples; ++r) {
    // Starts from 0 and is stored whole, so bits from iNumBits up come out 0.
    std::uint64_t theWord[kPlanes] = {};
    for (std::size_t j = 0; j < iNumBits; ++j) {
      // The source isolate may change from bit to bit: with N = 10, isolate 3 takes bit 2 from
      // isolate iSources[2 * 10 + 3].
      const std::uint64_t* theFrom = &iIn[iSources[j * iNumSamples + r] * iPlanes];
      const std::uint64_t theMask = std::uint64_t{1} << j;
      for (std::size_t p = 0; p < kPlanes; ++p) theWord[p] |= theFrom[p] & theMask;
    }
    for (std::size_t p = 0; p < kPlanes; ++p) oOut[r * iPlanes + p] = theWord[p];
  }
}

}  // namespace

void PackedGenotypes::PermuteWord(std::size_t w, const std::uint32_t* iSources, PackedGenotypes& oResult) const {
  YARL_ASSERT(oResult.mNumWords == mNumWords && w < mNumWords);
  // The last word may be partly filled: with 70 biallelic sites, word 1 has 70 - 64 = 6 bits, and
  // iSources is read for those alone.
  const std::size_t theNumBits = std::min<std::size_t>(64, mNumBiallelic - w * 64);
  const auto thePlanes = static_cast<std::size_t>(mNumPlanes);
  // The plane of half-missing cells is all 0 without such cells.
  if (thePlanes == 2 || (mPloidy == 2 && !mHasHalfMissing)) {
    // For diploid data the third plane of oResult is left untouched, so it must be 0 already, as
    // it is in a copy of this store.
    GatherBits<2>(Word(w, 0), oResult.MutableWord(w, 0), mNumSamples, thePlanes, iSources, theNumBits);
  } else {
    GatherBits<3>(Word(w, 0), oResult.MutableWord(w, 0), mNumSamples, thePlanes, iSources, theNumBits);
  }
}

void PackedGenotypes::PermuteSite(std::size_t k, const std::uint32_t* iSources, PackedGenotypes& oResult) const {
  YARL_ASSERT(oResult.mNumWords == mNumWords && oResult.mMultiCodes.size() == mMultiCodes.size());
  const Site& theSite = mSites[k];
  if (theSite.mIsMulti) {
    const std::uint16_t* theCodes = MultiCodes(theSite.mIndex);
    // Only codes move, so oResult must have the same classes in the same order for them to mean
    // the same alleles.
    std::uint16_t* theOut = &oResult.mMultiCodes[theSite.mIndex * mNumSamples];
    for (std::size_t r = 0; r < mNumSamples; ++r) theOut[r] = theCodes[iSources[r]];
    return;
  }
  const std::size_t w = theSite.mIndex / 64;
  const std::uint64_t theMask = std::uint64_t{1} << (theSite.mIndex % 64);
  const auto thePlanes = static_cast<std::size_t>(mNumPlanes);
  const std::uint64_t* theIn = Word(w, 0);
  std::uint64_t* theOut = oResult.MutableWord(w, 0);
  // The plane of half-missing cells is all 0 without such cells.
  if (thePlanes == 2 || (mPloidy == 2 && !mHasHalfMissing)) {
    MoveBits<2>(theIn, theOut, mNumSamples, thePlanes, iSources, theMask);
  } else {
    MoveBits<3>(theIn, theOut, mNumSamples, thePlanes, iSources, theMask);
  }
}

// Lists the kept sites first, numbering biallelic ones anew, then allocates their words and fills
// them. A site listed twice gets a bit or a row of codes for each time.
PackedGenotypes PackedGenotypes::Subset(std::span<const std::size_t> iSites) const {
  PackedGenotypes theSubset(mNumSamples, mPloidy);
  const auto thePlanes = static_cast<std::size_t>(mNumPlanes);
  std::vector<std::size_t> theSourceBits;  // the bit of each biallelic site kept, in the subset's order
  for (const std::size_t k : iSites) {
    const Site& theSite = mSites[k];
    Site theCopy = theSite;
    if (theSite.mIsMulti) {
      theCopy.mIndex = theSubset.mMulti.size();
      theSubset.mMulti.push_back(mMulti[theSite.mIndex]);
      const std::uint16_t* theCodes = MultiCodes(theSite.mIndex);
      theSubset.mMultiCodes.insert(theSubset.mMultiCodes.end(), theCodes, theCodes + mNumSamples);
    } else {
      theCopy.mIndex = theSourceBits.size();
      theSourceBits.push_back(theSite.mIndex);
    }
    theCopy.mChrom = 0;
    // Looks the name up in the subset, whose chromosome list follows the kept sites, so the index
    // may differ from the one here.
    theSubset.AddChrom(Chrom(k), theCopy);
    theSubset.mSites.push_back(theCopy);
  }
  theSubset.mNumBiallelic = theSourceBits.size();
  theSubset.mNumWords = (theSubset.mNumBiallelic + 63) / 64;
  // Gives the same blocks as adding the sites one by one: 300 words make blocks of 256 and 44.
  for (std::size_t w = 0; w < theSubset.mNumWords; w += kBlockWords) {
    theSubset.mBlocks.emplace_back(std::min(kBlockWords, theSubset.mNumWords - w) * mNumSamples * thePlanes, 0);
  }
  // Each word of the subset gathers its runs of sites consecutive in both
  // stores (within one word of each: a few runs a word when the sites kept
  // are mostly neighbours), then takes them from every isolate in one pass.
  struct Run {
    const std::uint64_t* mIn;  // the source word of isolate 0
    unsigned mFrom;            // the run's first bit there
    unsigned mTo;              // and in the subset's word
    std::uint64_t mMask;       // as many low bits as the run has sites
  };
  std::vector<Run> theRuns;
  // No run passes theEnd, so i equals w * 64 at the start of each word.
  for (std::size_t w = 0, i = 0; w < theSubset.mNumWords; ++w) {
    theRuns.clear();
    const std::size_t theEnd = std::min(theSourceBits.size(), (w + 1) * 64);
    while (i < theEnd) {
      const std::size_t theFrom = theSourceBits[i];
      std::size_t theLength = 1;
      // A run also ends where the source word does: source bits 62, 63 and 64 make two runs, 62 to
      // 63 and 64 alone.
      while (i + theLength < theEnd && theSourceBits[i + theLength] == theFrom + theLength &&
             (theFrom + theLength) % 64 != 0) {
        ++theLength;
      }
      // Shifting by 64 is undefined, so a full word gets its mask separately. Three sites give 8 -
      // 1 = 7.
      const std::uint64_t theMask = theLength == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << theLength) - 1;
      theRuns.push_back({Word(theFrom / 64, 0), static_cast<unsigned>(theFrom % 64), static_cast<unsigned>(i % 64),
                         theMask});
      i += theLength;
    }
    std::uint64_t* theOut = theSubset.MutableWord(w, 0);
    // Both stores place isolates and planes alike within a word, so x serves both. A run of three
    // from bit 5 to bit 0 is shifted right by 5 and masked with 7.
    for (std::size_t x = 0; x < mNumSamples * thePlanes; ++x) {
      std::uint64_t theWord = 0;
      for (const Run& theRun : theRuns) theWord |= ((theRun.mIn[x] >> theRun.mFrom) & theRun.mMask) << theRun.mTo;
      theOut[x] = theWord;
    }
  }
  // May be true though no kept site has a half-missing cell; the permuting methods then just move
  // a plane of zeros.
  theSubset.mHasHalfMissing = mHasHalfMissing;
  return theSubset;
}

PackedGenotypes PackedGenotypes::Rows(std::span<const unsigned int> iRows) const {
  const std::size_t n = iRows.size();
  const auto thePlanes = static_cast<std::size_t>(mNumPlanes);
  PackedGenotypes theRows(n, mPloidy);
  theRows.mSites = mSites;
  theRows.mChromNames = mChromNames;
  theRows.mNumBiallelic = mNumBiallelic;
  theRows.mNumWords = mNumWords;
  theRows.mHasHalfMissing = mHasHalfMissing;
  // The class tables are taken whole, even classes that no chosen isolate has, so the codes copied
  // below stay valid.
  theRows.mMulti = mMulti;
  for (const unsigned int r : iRows) YARL_ASSERT(r < mNumSamples);
  for (std::size_t b = 0; b < mBlocks.size(); ++b) {
    const std::size_t theNumWords = std::min(kBlockWords, mNumWords - b * kBlockWords);
    std::vector<std::uint64_t>& theBlock = theRows.mBlocks.emplace_back(theNumWords * n * thePlanes);
    for (std::size_t w = 0; w < theNumWords; ++w) {
      for (std::size_t i = 0; i < n; ++i) {
        // Offsets use mNumSamples on the reading side and n on the writing side, as the stride
        // depends on each store's number of isolates.
        std::copy_n(&mBlocks[b][(w * mNumSamples + iRows[i]) * thePlanes], thePlanes,
                    &theBlock[(w * n + i) * thePlanes]);
      }
    }
  }
  theRows.mMultiCodes.reserve(mMulti.size() * n);
  for (std::size_t m = 0; m < mMulti.size(); ++m) {
    for (const unsigned int r : iRows) theRows.mMultiCodes.push_back(MultiCodes(m)[r]);
  }
  return theRows;
}

std::size_t PackedGenotypes::MemoryBytes() const {
  // Counts capacity, so spare room from growth is included; chromosome names and the inner vector
  // objects are left out.
  std::size_t theBytes = mMultiCodes.capacity() * 2 + mSites.capacity() * sizeof(Site);
  for (const std::vector<std::uint64_t>& theBlock : mBlocks) theBytes += theBlock.capacity() * 8;
  for (const MultiSite& theSite : mMulti) theBytes += theSite.mClasses.capacity() * 8 + theSite.mDistance.capacity();
  return theBytes;
}
