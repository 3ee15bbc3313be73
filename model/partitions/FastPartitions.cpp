// The partition search. Isolates are placed one by one, lowest index first,
// in group A (the reported one) or B. Counts of each allele class in each
// group tell at every locus how many classes are split; a second split class
// ends the branch. Once a locus has its one split class, every other class
// with a member in a group must lie wholly in that group, so its unplaced
// members are placed there at once (propagation); a placement that breaks a
// locus or the size bounds of A ends the branch the moment it is made.
#include "partitions/FastPartitions.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#include "data/AlleleCodes.h"
#include "data/TessarinModel.h"

namespace {

enum Side : int { kUnplaced = 0, kGroupA = 1, kGroupB = 2 };

class SplitSearch {
 public:
  explicit SplitSearch(AlleleCodes iCodes)
      : mCodes(std::move(iCodes)), mNumRows(mCodes.NumRows()), mNumUnplaced(mNumRows) {
    const std::size_t theNumCols = mCodes.NumCols();
    mClassOffset.resize(theNumCols + 1, 0);
    for (std::size_t k = 0; k < theNumCols; ++k) mClassOffset[k + 1] = mClassOffset[k] + mCodes.NumAlleles(k);
    mMembers.resize(mClassOffset.back());
    for (std::size_t r = 0; r < mNumRows; ++r) {
      for (std::size_t k = 0; k < theNumCols; ++k) {
        const std::uint32_t theAllele = mCodes.Allele(r, k);
        if (theAllele != AlleleCodes::kMissing) mMembers[mClassOffset[k] + theAllele].push_back(r);
      }
    }
    mCountA.assign(mMembers.size(), 0);
    mCountB.assign(mMembers.size(), 0);
    mNumSplit.assign(theNumCols, 0);
    mSplitSum.assign(theNumCols, 0);
    mSide.assign(mNumRows, kUnplaced);
  }

  // The number of placements the search makes, or a number above iLimit
  // when it would make more (the search then stops early).
  std::uint64_t CountSteps(std::uint64_t iLimit) {
    mStepLimit = iLimit;
    Branch(0);
    return mNumSteps;
  }

  std::vector<std::vector<int>> Run() {
    Branch(0);
    std::sort(mFound.begin(), mFound.end(), IsEarlierInWalk);
    std::vector<std::vector<int>> theGroups;
    theGroups.reserve(mFound.size());
    for (const Mask& theMask : mFound) {
      std::vector<int> theGroup;
      for (std::size_t r = 0; r < mNumRows; ++r) {
        if ((theMask[r / 64] >> (r % 64)) & 1u) theGroup.push_back(static_cast<int>(r));
      }
      theGroups.push_back(std::move(theGroup));
    }
    return theGroups;
  }

 private:
  using Mask = std::vector<std::uint64_t>;

  // Base-two order: the mask with the highest differing bit set comes later.
  static bool IsEarlierInWalk(const Mask& iFirst, const Mask& iSecond) {
    for (std::size_t w = iFirst.size(); w-- > 0;) {
      if (iFirst[w] != iSecond[w]) return iFirst[w] < iSecond[w];
    }
    return false;
  }

  void Branch(std::size_t iFrom) {
    if (mNumSteps > mStepLimit) return;
    while (iFrom < mNumRows && mSide[iFrom] != kUnplaced) ++iFrom;
    if (iFrom == mNumRows) {
      if (mNumA >= 2) RecordGroupA();
      return;
    }
    for (const Side theSide : {kGroupA, kGroupB}) {
      const std::size_t theMark = mTrail.size();
      if (PlaceAndPropagate(iFrom, theSide)) Branch(iFrom + 1);
      Undo(theMark);
    }
  }

  void RecordGroupA() {
    Mask theMask((mNumRows + 63) / 64, 0);
    for (std::size_t r = 0; r < mNumRows; ++r) {
      if (mSide[r] == kGroupA) theMask[r / 64] |= std::uint64_t{1} << (r % 64);
    }
    mFound.push_back(std::move(theMask));
  }

  // Places the isolate and everything it forces; false at the first conflict.
  bool PlaceAndPropagate(std::size_t iRow, Side iSide) {
    mQueue.clear();
    mQueue.emplace_back(iRow, iSide);
    for (std::size_t q = 0; q < mQueue.size(); ++q) {
      const auto [theRow, theSide] = mQueue[q];
      if (mSide[theRow] == theSide) continue;
      if (mSide[theRow] != kUnplaced) return false;
      if (!Place(theRow, theSide)) return false;
      QueueForced(theRow, theSide);
    }
    return true;
  }

  // Updates the counts; false when a locus gets a second split class or A
  // can no longer hold between 2 and n/2 isolates.
  bool Place(std::size_t iRow, Side iSide) {
    mSide[iRow] = iSide;
    mTrail.push_back(iRow);
    ++mNumSteps;
    --mNumUnplaced;
    bool isValid = true;
    if (iSide == kGroupA) {
      ++mNumA;
      if (mNumA > mNumRows / 2) isValid = false;
    }
    if (mNumA + mNumUnplaced < 2) isValid = false;
    for (std::size_t k = 0; k < mCodes.NumCols(); ++k) {
      const std::uint32_t theAllele = mCodes.Allele(iRow, k);
      if (theAllele == AlleleCodes::kMissing) continue;
      const std::size_t c = mClassOffset[k] + theAllele;
      const bool wasSplit = mCountA[c] > 0 && mCountB[c] > 0;
      ++(iSide == kGroupA ? mCountA : mCountB)[c];
      if (!wasSplit && mCountA[c] > 0 && mCountB[c] > 0) {
        ++mNumSplit[k];
        mSplitSum[k] += theAllele;
        if (mNumSplit[k] > 1) isValid = false;
      }
    }
    return isValid;
  }

  void Unplace(std::size_t iRow) {
    const Side theSide = mSide[iRow];
    for (std::size_t k = 0; k < mCodes.NumCols(); ++k) {
      const std::uint32_t theAllele = mCodes.Allele(iRow, k);
      if (theAllele == AlleleCodes::kMissing) continue;
      const std::size_t c = mClassOffset[k] + theAllele;
      const bool wasSplit = mCountA[c] > 0 && mCountB[c] > 0;
      --(theSide == kGroupA ? mCountA : mCountB)[c];
      if (wasSplit && !(mCountA[c] > 0 && mCountB[c] > 0)) {
        --mNumSplit[k];
        mSplitSum[k] -= theAllele;
      }
    }
    if (theSide == kGroupA) --mNumA;
    ++mNumUnplaced;
    mSide[iRow] = kUnplaced;
  }

  void Undo(std::size_t iMark) {
    while (mTrail.size() > iMark) {
      Unplace(mTrail.back());
      mTrail.pop_back();
    }
  }

  // At every locus with one split class, the classes other than the split one
  // that have members in a group must lie wholly in it. Only the classes the
  // placement touched can have changed: the row's own class, or, when that
  // class has just become the split one, every class of the locus.
  void QueueForced(std::size_t iRow, Side iSide) {
    for (std::size_t k = 0; k < mCodes.NumCols(); ++k) {
      const std::uint32_t theAllele = mCodes.Allele(iRow, k);
      if (theAllele == AlleleCodes::kMissing || mNumSplit[k] != 1) continue;
      const std::uint32_t theSplit = mSplitSum[k];
      if (theAllele != theSplit) {
        QueueClass(mClassOffset[k] + theAllele, iSide);
        continue;
      }
      for (std::uint32_t u = 0; u < mCodes.NumAlleles(k); ++u) {
        if (u == theSplit) continue;
        const std::size_t c = mClassOffset[k] + u;
        if (mCountA[c] > 0) QueueClass(c, kGroupA);
        if (mCountB[c] > 0) QueueClass(c, kGroupB);
      }
    }
  }

  void QueueClass(std::size_t iClass, Side iSide) {
    for (const std::size_t theRow : mMembers[iClass]) {
      if (mSide[theRow] == kUnplaced) mQueue.emplace_back(theRow, iSide);
    }
  }

  AlleleCodes mCodes;
  std::size_t mNumRows;
  std::vector<std::size_t> mClassOffset;              // per locus, index of its first class
  std::vector<std::vector<std::size_t>> mMembers;     // per class, its isolates
  std::vector<int> mCountA;                           // per class, members placed in A
  std::vector<int> mCountB;                           // per class, members placed in B
  std::vector<int> mNumSplit;                         // per locus, classes with members in both groups
  std::vector<std::uint32_t> mSplitSum;               // per locus, sum of the split classes' codes
  std::vector<Side> mSide;
  std::size_t mNumUnplaced;
  std::size_t mNumA = 0;
  std::vector<std::size_t> mTrail;                    // placed isolates, in order of placement
  std::vector<std::pair<std::size_t, Side>> mQueue;   // placements still to make
  std::vector<Mask> mFound;                           // group A of each valid split
  std::uint64_t mNumSteps = 0;                        // placements made so far
  std::uint64_t mStepLimit = UINT64_MAX;              // the search stops once above it
};

}  // namespace

std::vector<std::vector<int>> FindValidSplits(AlleleCodes iCodes) { return SplitSearch(std::move(iCodes)).Run(); }

std::function<std::vector<std::vector<int>>()> PrepareValidSplits(AlleleCodes iCodes) {
  auto theSearch = std::make_shared<SplitSearch>(std::move(iCodes));
  return [theSearch] { return theSearch->Run(); };
}

std::uint64_t CountSplitSearchSteps(AlleleCodes iCodes, std::uint64_t iLimit) {
  return SplitSearch(std::move(iCodes)).CountSteps(iLimit);
}

std::vector<std::vector<int>> FindValidSplits(const TessarinModel& iModel) {
  return FindValidSplits(AlleleCodes(iModel));
}

std::function<std::vector<std::vector<int>>()> PrepareValidSplits(const TessarinModel& iModel) {
  return PrepareValidSplits(AlleleCodes(iModel));
}

std::uint64_t CountSplitSearchSteps(const TessarinModel& iModel, std::uint64_t iLimit) {
  return CountSplitSearchSteps(AlleleCodes(iModel), iLimit);
}
