#include "snp/PackedPlotSampler.h"

namespace {

// The sampled sites of a word where the cells of two isolates differ at
// relaxed distance 0, from their planes a and b.
inline std::uint64_t HaploidMismatch(const std::uint64_t* a, const std::uint64_t* b) {
  // Both present and different: one has allele 0 where the other has allele 1.
  return (a[0] & b[1]) | (a[1] & b[0]);
}

inline std::uint64_t DiploidMismatch(const std::uint64_t* a, const std::uint64_t* b) {
  // Both cells hold an allele; a complete cell must hold every allele the
  // other holds, while a cell missing one allele needs only its own to be
  // found in the other (two such cells always match).
  const std::uint64_t theBothPresent = (a[0] | a[1]) & (b[0] | b[1]);
  const std::uint64_t theOnlyA = (a[0] & ~b[0]) | (a[1] & ~b[1]);  // alleles of a that b lacks
  const std::uint64_t theOnlyB = (b[0] & ~a[0]) | (b[1] & ~a[1]);
  return theBothPresent & ((theOnlyA & ~b[2]) | (theOnlyB & ~a[2]));
}

// Relaxed distance 0 between two alleles of a class, -1 missing.
bool AllelesMatch(int a, int b) { return a == b || a < 0 || b < 0; }

bool CellsMatch(int iPloidy, const PackedGenotypes::ClassAlleles& a, const PackedGenotypes::ClassAlleles& b) {
  if (iPloidy == 1) return AllelesMatch(a.first, b.first);
  return (AllelesMatch(a.first, b.first) && AllelesMatch(a.second, b.second)) ||
         (AllelesMatch(a.first, b.second) && AllelesMatch(a.second, b.first));
}

// The number of genotypes and the diversity from the matches of the pairs
// of isolates, iMatch(i, j) for i < j.
template <typename Match>
PlotSample SampleFromMatches(std::size_t n, std::vector<char>& ioIsRep, Match iMatch) {
  ioIsRep.assign(n, 1);
  std::uint64_t theNumMatching = 0;
  unsigned int theNumReps = 0;
  for (std::size_t j = 0; j < n; ++j) {
    for (std::size_t i = 0; i < j; ++i) {
      if (!iMatch(i, j)) continue;
      ++theNumMatching;
      if (ioIsRep[i] != 0) ioIsRep[j] = 0;
    }
    theNumReps += ioIsRep[j] != 0 ? 1 : 0;
  }
  PlotSample theSample;
  theSample.mNumGtypes = theNumReps;
  const std::uint64_t theNumPairs = std::uint64_t{n} * (n - 1) / 2;
  theSample.mDiversity = static_cast<double>(theNumPairs - theNumMatching) / static_cast<double>(theNumPairs);
  return theSample;
}

}  // namespace

PackedPlotSampler::PackedPlotSampler(const PackedGenotypes& iData) : mData(iData) {}

bool PackedPlotSampler::AreMatching(std::size_t i, std::size_t j) const {
  const auto thePlanes = static_cast<std::size_t>(mData.NumPlanes());
  const std::size_t theNumWords = mWords.size();
  if (mData.Ploidy() == 1) {
    for (std::size_t w = 0; w < theNumWords; ++w) {
      if ((HaploidMismatch(mWords[w] + i * thePlanes, mWords[w] + j * thePlanes) & mMasks[w]) != 0) return false;
    }
  } else {
    for (std::size_t w = 0; w < theNumWords; ++w) {
      if ((DiploidMismatch(mWords[w] + i * thePlanes, mWords[w] + j * thePlanes) & mMasks[w]) != 0) return false;
    }
  }
  for (const std::size_t m : mMultiSites) {
    const std::uint16_t* theCodes = mData.MultiCodes(m);
    const std::size_t theNumClasses = mData.MultiClasses(m);
    if (mData.MultiDistances(m)[theCodes[i] * theNumClasses + theCodes[j]] != 0) return false;
  }
  return true;
}

PlotSample PackedPlotSampler::Sample(const Combination& iSortedLoci) {
  mWords.clear();
  mMasks.clear();
  mMultiSites.clear();
  // Sites in ascending order have ascending bits, so each word's sites come together.
  for (unsigned int s = 0; s < iSortedLoci.Size(); ++s) {
    const std::size_t k = iSortedLoci[s];
    if (!mData.IsBiallelic(k)) {
      mMultiSites.push_back(mData.IndexInKind(k));
      continue;
    }
    const std::size_t theBit = mData.IndexInKind(k);
    const std::uint64_t* theWord = mData.Word(theBit / 64, 0);
    if (mWords.empty() || mWords.back() != theWord) {
      mWords.push_back(theWord);
      mMasks.push_back(0);
    }
    mMasks.back() |= std::uint64_t{1} << (theBit % 64);
  }
  return SampleFromMatches(mData.NumSamples(), mIsRep, [this](std::size_t i, std::size_t j) { return AreMatching(i, j); });
}

PlotSample PlainPackedPlotSample(const PackedGenotypes& iData, const Combination& iSortedLoci) {
  std::vector<char> theIsRep;
  return SampleFromMatches(iData.NumSamples(), theIsRep, [&](std::size_t i, std::size_t j) {
    for (unsigned int s = 0; s < iSortedLoci.Size(); ++s) {
      if (!CellsMatch(iData.Ploidy(), iData.Cell(i, iSortedLoci[s]), iData.Cell(j, iSortedLoci[s]))) return false;
    }
    return true;
  });
}
