// PackedGenotypes: many loci of haploid or diploid isolates in bit planes,
// with each site's chromosome and position, built site by site as a variant
// file is read, or from a loaded text table whose alleles are whole numbers.
//
// Sites whose present alleles are 0 and 1 only (biallelic) are packed 64
// isolates to a word: haploid in 2 planes (R: allele 0, A: allele 1),
// diploid in 3 (R: allele 0 present, A: allele 1 present, H: one allele
// missing); a cell missing everything has no bit set. So 1,000 diploid
// isolates x 1,000,000 sites take 375 MB. Planes are kept word by word:
// word w of isolate r is at [(w * N + r) * planes], in blocks of
// kBlockWords words, so adding sites appends without moving what is there.
// Other sites (multi-allelic) keep one 16-bit class code per isolate, the
// class being the cell's two alleles up to their order, and the table of
// distances between the classes of the site.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

class TessarinModel;

class PackedGenotypes {
 public:
  // The alleles of one class: low and high (haploid: twice the same), -1
  // for missing, a missing allele written last.
  using ClassAlleles = std::pair<int, int>;

  PackedGenotypes(std::size_t iNumSamples, int iPloidy);
  // From the working table of a model whose every present allele is a
  // whole number written plainly (0, 1, 17: no sign, no leading zero, below
  // 32768). Throws std::invalid_argument otherwise. Loci sit on one
  // chromosome "1" at positions 1, 2, ...
  static PackedGenotypes FromModel(const TessarinModel& iModel);

  // One site: iAlleles holds sample s's alleles at [s * ploidy, (s + 1) *
  // ploidy), 0 the reference, 1 the first alternative, ..., -1 missing.
  void AddSite(const std::string& iChrom, long long iPosition, std::span<const int> iAlleles);

  std::size_t NumSamples() const { return mNumSamples; }
  std::size_t NumSites() const { return mSites.size(); }
  int Ploidy() const { return mPloidy; }
  int NumPlanes() const { return mNumPlanes; }

  const std::string& Chrom(std::size_t k) const { return mChromNames[mSites[k].mChrom]; }
  std::size_t ChromIndex(std::size_t k) const { return mSites[k].mChrom; }
  long long Position(std::size_t k) const { return mSites[k].mPosition; }
  const std::vector<std::string>& ChromNames() const { return mChromNames; }

  // The alleles of isolate r at site k.
  ClassAlleles Cell(std::size_t r, std::size_t k) const;
  // The same as the text table of the program's own format shows it: "0",
  // "?"; diploid "0/1", "1/?", "?/?".
  std::string CellText(std::size_t r, std::size_t k) const;
  bool IsMissing(std::size_t r, std::size_t k) const;

  // Biallelic sites: their words and planes.
  std::size_t NumWords() const { return mNumWords; }
  std::size_t NumBiallelic() const { return mNumBiallelic; }
  const std::uint64_t* Word(std::size_t w, std::size_t r) const {
    return &mBlocks[w / kBlockWords][((w % kBlockWords) * mNumSamples + r) * static_cast<std::size_t>(mNumPlanes)];
  }
  bool IsBiallelic(std::size_t k) const { return !mSites[k].mIsMulti; }
  std::size_t IndexInKind(std::size_t k) const { return mSites[k].mIndex; }

  // Multi-allelic sites: class codes, [m * N + r], their alleles and distances.
  std::size_t NumMulti() const { return mMulti.size(); }
  const std::uint16_t* MultiCodes(std::size_t m) const { return &mMultiCodes[m * mNumSamples]; }
  std::size_t MultiClasses(std::size_t m) const { return mMulti[m].mClasses.size(); }
  const ClassAlleles& MultiClass(std::size_t m, std::size_t c) const { return mMulti[m].mClasses[c]; }
  const std::uint8_t* MultiDistances(std::size_t m) const { return mMulti[m].mDistance.data(); }

  // The data with isolates moved within each site: isolate r of site k of
  // the result is isolate iSources[k * N + r] of these (see ShuffleMap).
  // oResult must have the same shape (a copy) and is overwritten.
  void Permute(const std::vector<std::uint32_t>& iSources, PackedGenotypes& oResult) const;
  // The same for site k alone, isolate r taken from isolate iSources[r];
  // the other sites of oResult stay as they are.
  void PermuteSite(std::size_t k, const std::uint32_t* iSources, PackedGenotypes& oResult) const;
  // The same for the biallelic sites of word w at once (faster: each word
  // is written once): bit j of the word, biallelic site 64 w + j, takes
  // isolate r from isolate iSources[j * N + r].
  void PermuteWord(std::size_t w, const std::uint32_t* iSources, PackedGenotypes& oResult) const;
  // The data of the sites iSites only, in that order (a site may repeat):
  // sites consecutive here and there are moved a word at a time.
  PackedGenotypes Subset(std::span<const std::size_t> iSites) const;
  // The data of the isolates iRows only, in that order (a row may repeat):
  // O(rows x sites / 64), words copied whole.
  PackedGenotypes Rows(std::span<const unsigned int> iRows) const;
  std::size_t MemoryBytes() const;

 private:
  struct Site {
    std::uint32_t mChrom = 0;
    bool mIsMulti = false;
    long long mPosition = 0;
    std::size_t mIndex = 0;  // bit index among biallelic sites, or number among multi-allelic ones
  };
  struct MultiSite {
    std::vector<ClassAlleles> mClasses;
    std::vector<std::uint8_t> mDistance;  // K x K relaxed distances
  };
  void AddChrom(const std::string& iChrom, Site& ioSite);
  // Sets the bits of biallelic site iBit from the alleles AddSite takes,
  // with no branch on the data: reading a large file spends much time here.
  void SetBits(std::size_t iBit, std::span<const int> iAlleles);
  std::uint16_t MultiCode(MultiSite& ioSite, const ClassAlleles& iCell);

  std::size_t mNumSamples = 0;
  int mPloidy = 0;
  int mNumPlanes = 0;
  std::vector<Site> mSites;
  std::vector<std::string> mChromNames;
  std::size_t mNumBiallelic = 0;
  std::size_t mNumWords = 0;
  bool mHasHalfMissing = false;  // a diploid cell with one allele missing was added
  static constexpr std::size_t kBlockWords = 256;
  std::uint64_t* MutableWord(std::size_t w, std::size_t r) { return const_cast<std::uint64_t*>(Word(w, r)); }
  std::vector<std::vector<std::uint64_t>> mBlocks;
  std::vector<MultiSite> mMulti;
  std::vector<std::uint16_t> mMultiCodes;
};
