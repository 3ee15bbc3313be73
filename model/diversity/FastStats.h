// FastStats: the working data of a model coded as small integers, and the
// exact sums over pairs of isolates that the linkage disequilibrium
// statistics need, computed from counts of genotype classes instead of from
// every pair of isolates.
//
// A class is a distinct cell of one locus up to the order of its two alleles
// (haploid: an allele, every missing text being one class). The relaxed
// distance between two cells depends only on their classes. Classes are
// taken from the data when the object is made; a randomisation only moves
// cells within their locus, so every later dataset of the same run is coded
// with the same classes.
//
// Memory grows with isolates x loci x classes / 4 bytes (bitsets for the
// genotype counts), with the square of the classes at a locus and, for
// diploid data, with the square of the alleles at a locus; no table of pairs
// of isolates is kept. Data with so many classes that this would
// pass kMemoryLimitBytes make the object unusable, and the caller computes
// the plain way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/Genotypes.h"

class TessarinModel;

class FastStats {
 public:
  static constexpr double kMemoryLimitBytes = 1e9;

  explicit FastStats(const TessarinModel& iModel);
  bool IsUsable() const { return mIsUsable; }

  // Codes the model's working data and computes every sum below. The cells
  // must be those seen when the object was made, in any arrangement.
  void Update(const TessarinModel& iModel);
  // The same for a randomised dataset given by where its cells come from:
  // cell (r, k) is cell (iSources[k * N + r], k) of the data this object
  // was last updated with through Update (whose codes are iObservedCodes,
  // a copy of ColumnCodes() taken then).
  void UpdateFromSources(const std::vector<std::uint32_t>& iObservedCodes, const std::vector<std::uint32_t>& iSources);
  // The class of every cell, [k * N + r].
  const std::vector<std::uint32_t>& ColumnCodes() const { return mColCodes; }

  // Over the pairs of isolates: Σd and Σd² of locus k, and Σ d_j·d_k of the
  // pair of loci (j, k), pairs numbered (0,1), (0,2), ..., (L-2,L-1).
  std::uint64_t LocusSum(std::size_t k) const { return mLocusSum[k]; }
  std::uint64_t LocusSumSq(std::size_t k) const { return mLocusSumSq[k]; }
  std::uint64_t CrossSum(std::size_t iPair) const { return mCrossSum[iPair]; }
  // Pairs of loci whose two-locus genotypes form a cycle (incompatible).
  std::size_t NumIncompatible() const { return mNumIncompatible; }
  // The greedy grouping of isolates at relaxed distance 0 over all loci
  // (each isolate joins the first earlier representative it matches): the
  // number of groups, the largest group, and the pairs at distance 0.
  int NumGroups() const { return mNumGroups; }
  int MaxGroupSize() const { return mMaxGroupSize; }
  // The sizes of those groups, in the order of their first isolates.
  const std::vector<int>& GroupSizes() const { return mGroupSizes; }
  std::uint64_t NumMatchingPairs() const { return mNumMatchingPairs; }

  // How the grouping finds the rows a row matches: by an estimate of the
  // work, or always one way (the results are the same; for tests).
  enum RowMatching { kRowMatching_Automatic, kRowMatching_Bitsets, kRowMatching_Index };
  void SetRowMatching(RowMatching iRowMatching) { mRowMatching = iRowMatching; }

 private:
  using Bits = std::vector<std::uint64_t>;
  // The code of a missing allele: above every present allele's code.
  static constexpr std::uint32_t kMissingAllele = 0xFFFFFFFFu;
  // The first features of every diploid locus; the allele features follow.
  static constexpr std::uint32_t kComplete = 0;
  static constexpr std::uint32_t kHalfMissing = 1;
  static constexpr std::uint32_t kNumPresenceFeatures = 2;

  // One locus: its allele and class dictionaries and the class distances.
  // Allele texts of up to 7 characters are looked up as one 64-bit word.
  struct Locus {
    std::vector<std::uint64_t> mShortTexts;                      // packed short allele texts, by code order of entry
    std::vector<std::uint32_t> mShortCodes;                      // their codes
    std::unordered_map<std::uint64_t, std::uint32_t> mShortMap;  // the same, once there are many
    std::unordered_map<std::string, std::uint32_t> mLongCodes;   // longer allele texts -> code
    std::uint32_t mNumCodes = 0;                                 // alleles coded so far
    std::unordered_map<std::uint64_t, std::uint32_t> mClassOfAlleles;  // (low, high) allele codes -> class
    std::vector<std::uint32_t> mClassTable;  // the same as a table over (low, high), when small
    std::vector<std::pair<std::uint32_t, std::uint32_t>> mClassAlleles;  // class -> (low, high) codes
    std::vector<std::uint8_t> mDistance;                                 // K x K relaxed distances between classes
    std::vector<char> mIsWildcard;                                       // class at distance 0 from every class
    std::vector<char> mIsMissingClass;                                   // class with a missing allele
    std::vector<std::vector<std::uint32_t>> mCompatible;                 // class -> classes at distance 0
    std::uint32_t mNumAlleles = 0;                                       // present alleles, coded 0 .. mNumAlleles - 1
    // Diploid: the features of each class, mFeatures[mFeatureStart[c] ..
    // mFeatureStart[c + 1]), and the sign of each allele feature in the form
    // that gives the distance (see AddFeatures).
    std::vector<std::uint32_t> mFeatures;
    std::vector<std::uint32_t> mFeatureStart;
    std::vector<std::int64_t> mFeatureSign;
    std::size_t NumClasses() const { return mClassAlleles.size(); }
    int Distance(std::uint32_t c1, std::uint32_t c2) const { return mDistance[c1 * NumClasses() + c2]; }
  };

  static std::uint32_t AlleleCode(Locus& ioLocus, const std::string& iText, bool iMayAdd);
  std::uint32_t ClassCode(Locus& ioLocus, std::uint32_t iAllele1, std::uint32_t iAllele2, bool iMayAdd);
  void CodeTable(const TessarinModel& iModel, bool iMayAdd);
  void FinishLocus(Locus& ioLocus) const;
  static void AddFeatures(Locus& ioLocus);
  int CellDistance(const Locus& iLocus, std::uint32_t c1, std::uint32_t c2) const;
  bool IsMissingClass(const Locus& iLocus, std::uint32_t c) const;

  void ComputeSums();
  void CountLocus(std::size_t k);
  void CountPairOfLoci(std::size_t i, std::size_t j, std::size_t iPair);
  std::uint64_t HaploidCrossSum(const Locus& iLocusI, const Locus& iLocusJ);
  std::uint64_t DiploidCrossSum(std::size_t i, std::size_t j);
  bool HasCycle(std::size_t i, std::size_t j);
  void RemoveRepeatedEdges(std::uint32_t iNumAllelesJ, std::vector<std::uint64_t>& ioEdges);
  // The grouping (FastStatsGrouping.cpp).
  void GroupIsolates();
  void CountClasses();
  void PlanRowMatching();
  void BuildRowIndex();
  template <typename Visit>
  void ForEachCandidateBucket(std::size_t r, Visit iVisit);
  bool PlaceMatches(std::size_t p) const;
  void BuildCompatibleRows();
  void NoteCompatibleRows(std::size_t r);
  void MatchingRows(const std::vector<const std::uint64_t*>& iCompat, const std::vector<std::size_t>& iCounts,
                    Bits& ioMatches, std::vector<std::uint32_t>& oLiveWords);
  std::size_t FirstLeader(std::size_t r);
  std::size_t MatchesOfRow(std::size_t r, std::uint64_t& oComplete, std::uint64_t& oMissing);

  ploidy_t mPloidy;
  bool mIsUsable = false;
  std::size_t mNumRows = 0;
  std::size_t mNumCols = 0;
  std::size_t mNumWords = 0;  // 64-bit words of a bitset over isolates
  std::vector<Locus> mLoci;
  std::vector<std::uint32_t> mRowCodes;  // class of row r at locus k: [r * L + k]
  std::vector<std::uint32_t> mColCodes;  // the same, [k * N + r]

  std::vector<std::uint64_t> mLocusSum;
  std::vector<std::uint64_t> mLocusSumSq;
  std::vector<std::uint64_t> mCrossSum;
  std::size_t mNumIncompatible = 0;
  int mNumGroups = 0;
  int mMaxGroupSize = 0;
  std::vector<int> mGroupSizes;
  std::uint64_t mNumMatchingPairs = 0;

  // Scratch of one pair of loci: the distinct (class j, class k) with counts.
  std::vector<std::uint32_t> mPairCount;  // by key a * Kj + b, all 0 between uses
  static constexpr std::size_t kNumTallies = 4;
  std::vector<std::uint32_t> mPairTallies;  // small tables: kNumTallies counts per key, all 0 between uses
  struct PairClass {
    std::uint32_t mClassI;
    std::uint32_t mClassJ;
    std::uint32_t mCount;
  };
  std::vector<PairClass> mPairClasses;  // the two-locus classes present, with their isolates
  std::vector<std::size_t> mTouched;    // keys of a large table, as they first occur
  // Diploid: isolates by feature at each locus, [s * Fj + u], all 0 between uses.
  std::vector<std::int64_t> mFeatureCounts;
  std::vector<std::uint64_t> mUsedCells;   // the cells (s, u) of mFeatureCounts that hold isolates
  std::vector<std::uint64_t> mMarginI;     // haploid: present isolates per class of each locus
  std::vector<std::uint64_t> mMarginJ;
  std::vector<std::uint64_t> mEdges;
  std::vector<std::uint32_t> mParents;     // union-find over the alleles of a pair of loci
  std::vector<char> mIsEdgeSeen;           // marks of edges over pairs of alleles, all 0 between uses
  // Scratch of the grouping.
  std::vector<std::size_t> mClassOffset;   // per locus, its first index in the tables by class
  std::vector<std::size_t> mClassCounts;   // isolates per locus and class
  std::vector<char> mIsRowMissing;         // per isolate: a cell is missing
  std::vector<char> mIsLeader;             // per isolate: it leads a group
  RowMatching mRowMatching = kRowMatching_Automatic;
  bool mUseRowIndex = false;
  // Bitsets: per locus and class, the isolates of the class and the isolates
  // at distance 0 from it.
  Bits mMemberBits;                        // [(offset of locus + class) * mNumWords + word]
  Bits mCompatBits;                        // the same
  std::vector<std::size_t> mCompatCounts;  // isolates in each set of mCompatBits
  Bits mLeaderBits;
  Bits mMissingRowBits;
  Bits mMatchBits;
  std::vector<std::uint32_t> mLiveWords;
  std::vector<const std::uint64_t*> mCompat;  // per locus, the compatible rows of the row searched
  std::vector<std::size_t> mCompatSizes;
  std::vector<std::pair<std::size_t, std::size_t>> mLociBySize;  // scratch of MatchingRows
  // Index: the rows by bucket of their classes at the key loci.
  std::vector<std::size_t> mKeyLoci;
  std::vector<std::size_t> mKeyStrides;  // bucket = Σ class at key locus t x mKeyStrides[t]
  std::size_t mNumBuckets = 0;
  std::vector<std::size_t> mCheckLoci;      // the other loci, the most selective first
  std::vector<std::uint32_t> mRowBuckets;   // per isolate, its bucket
  std::vector<std::uint32_t> mBucketStart;  // per bucket, its first place in mBucketRows
  std::vector<std::uint32_t> mBucketFill;
  std::vector<std::uint32_t> mBucketRows;
  std::vector<std::uint16_t> mBucketCodes;           // per place, the classes at the check loci, in their order
  std::vector<const std::uint8_t*> mQueryDistances;  // per check locus, the searched row's distances
  std::vector<std::size_t> mQueryBuckets;            // the buckets compatible with the searched row's key
};
