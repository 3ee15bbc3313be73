#include "snp/PackedTheta.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
#include <ostream>
#include <vector>

#include "Assert.h"
#include "Jobs.h"
#include "snp/PackedThetaSums.h"
#include "theta/ThetaFile.h"

namespace {

// The order of the isolates after each shuffle. When missing data move, one
// order serves every site: position r holds isolate mRowAt[r]. When missing
// cells stay put, a swap passes by the sites where either cell is missing,
// so each site with a missing cell in the pool keeps its own order, and the
// shuffled data are written out for the kernel.
class ThetaShuffles {
 public:
  ThetaShuffles(const PackedGenotypes& iData, const std::vector<PopRows>& iPops, bool iIsMissingFixed)
      : mData(iData), mRowAt(iData.NumSamples()) {
    std::iota(mRowAt.begin(), mRowAt.end(), std::uint32_t{0});
    for (const auto& [theFirst, theEnd] : iPops) {
      for (std::size_t r = theFirst; r < theEnd; ++r) mPool.push_back(static_cast<std::uint32_t>(r));
    }
    if (!iIsMissingFixed) return;
    mSiteOrder.assign(iData.NumSites(), kShared);
    for (std::size_t k = 0; k < iData.NumSites(); ++k) {
      std::vector<std::uint32_t> theMissing;
      for (const std::uint32_t r : mPool) {
        if (iData.IsMissing(r, k)) theMissing.push_back(r);
      }
      if (theMissing.empty()) continue;
      mSiteOrder[k] = mOwnOrders.size();
      mOwnOrders.push_back({mRowAt, std::vector<char>(iData.NumSamples(), 0)});
      for (const std::uint32_t r : theMissing) mOwnOrders.back().mIsMissing[r] = 1;
    }
    mShuffled = std::make_unique<PackedGenotypes>(iData);
  }

  // One randomisation, drawn from ioRng as the text table's shuffle draws.
  void Shuffle(yarl::RandomService& ioRng) {
    if (mPool.empty()) return;  // no draw is made
    ioRng.UniformWholes(0, static_cast<long>(mPool.size()) - 1, mPool.size(), mDraws);
    for (std::size_t j = 0; j < mPool.size(); ++j) {
      const std::uint32_t theOld = mPool[j];
      const std::uint32_t theNew = mPool[static_cast<std::size_t>(mDraws[j])];
      if (theNew == theOld) continue;
      std::swap(mRowAt[theNew], mRowAt[theOld]);
      for (OwnOrder& theOrder : mOwnOrders) {
        if (!theOrder.mIsMissing[theNew] && !theOrder.mIsMissing[theOld]) {
          std::swap(theOrder.mRowAt[theNew], theOrder.mRowAt[theOld]);
        }
      }
    }
  }

  bool HasOwnOrders() const { return mShuffled != nullptr; }
  const std::vector<std::uint32_t>& RowAt() const { return mRowAt; }

  // The data in the current orders of the sites (missing cells fixed).
  const PackedGenotypes& Shuffled() {
    YARL_ASSERT(mShuffled);
    const std::size_t n = mData.NumSamples();
    mWordSources.resize(64 * n);
    for (std::size_t k = 0; k < mData.NumSites(); ++k) {
      const std::uint32_t* theSources = SourcesOf(k);
      if (!mData.IsBiallelic(k)) {
        mData.PermuteSite(k, theSources, *mShuffled);
        continue;
      }
      const std::size_t theBit = mData.IndexInKind(k);
      std::copy(theSources, theSources + n, &mWordSources[(theBit % 64) * n]);
      if (theBit % 64 == 63 || theBit + 1 == mData.NumBiallelic()) {
        mData.PermuteWord(theBit / 64, mWordSources.data(), *mShuffled);
      }
    }
    return *mShuffled;
  }

 private:
  static constexpr std::size_t kShared = static_cast<std::size_t>(-1);
  struct OwnOrder {
    std::vector<std::uint32_t> mRowAt;
    std::vector<char> mIsMissing;  // per isolate: missing at the site, so never moved
  };
  const std::uint32_t* SourcesOf(std::size_t k) const {
    return mSiteOrder[k] == kShared ? mRowAt.data() : mOwnOrders[mSiteOrder[k]].mRowAt.data();
  }

  const PackedGenotypes& mData;
  std::vector<std::uint32_t> mPool;
  std::vector<std::uint32_t> mRowAt;
  std::vector<int> mDraws;
  std::vector<std::size_t> mSiteOrder;  // per site: its own order's index, or kShared
  std::vector<OwnOrder> mOwnOrders;
  std::vector<std::uint32_t> mWordSources;
  std::unique_ptr<PackedGenotypes> mShuffled;
};

}  // namespace

double CalcPackedTheta(const PackedGenotypes& iData, const PackedRunSettings& iSettings, const Combination& iSortedPops,
                       unsigned int iNumRandomizations, yarl::RandomService& ioRng, yarl::ProgressObserver* iProgress,
                       std::ostream& ioResults, std::string* oPValue, ThetaPiece* ioPiece) {
  WritePackedFileOpening(ioResults, "Calculation Theta bar, Observed Data:", iData, iSettings);
  WriteThetaSelection(ioResults, iSortedPops);
  std::vector<PopRows> thePops;
  for (unsigned int m = 0; m < iSortedPops.Size(); ++m) {
    int theFrom = 0;
    int theTo = 0;
    iSettings.mPops.GetBounds(static_cast<int>(iSortedPops[m]), theFrom, theTo);
    thePops.emplace_back(static_cast<std::size_t>(theFrom), static_cast<std::size_t>(theTo) + 1);
  }
  ThetaShuffles theShuffles(iData, thePops, iSettings.mIsMissingFixed);
  PackedThetaSums theObservedSums(iData, thePops);
  ThetaTally theTally = WriteThetaObserved(ioResults, theObservedSums.Sums(theShuffles.RowAt()), iNumRandomizations);
  if (iNumRandomizations == 0) return theTally.mObserved;

  const long theFirst = ioPiece ? ioPiece->mFirst : 1;
  const long theLast = ioPiece ? ioPiece->mLast : iNumRandomizations;
  YARL_ASSERT(1 <= theFirst && theFirst <= theLast && theLast <= static_cast<long>(iNumRandomizations));
  if (ioPiece) ioPiece->mHeadSize = static_cast<long long>(ioResults.tellp());
  for (long n = 1; n < theFirst; ++n) theShuffles.Shuffle(ioRng);

  // Each replicate shuffles the one before: the calling thread shuffles in
  // turn and hands each replicate's order on; the jobs sum them. With
  // missing cells fixed, the calling thread writes out the shuffled data and
  // sums them itself.
  struct ReplicateSlot {
    std::vector<std::uint32_t> mRowAt;
    double mTheta = 0.0;
  };
  const bool isSummedInTurn = theShuffles.HasOwnOrders();
  const unsigned int theNumJobs = isSummedInTurn ? 1 : std::max(iSettings.mNumJobs, 1u);
  std::vector<PackedThetaSums> theWorkers(theNumJobs, theObservedSums);
  std::unique_ptr<PackedThetaSums> theShuffledSums;
  const auto thePrepare = [&](std::size_t, ReplicateSlot& oSlot) {
    theShuffles.Shuffle(ioRng);
    if (!isSummedInTurn) {
      oSlot.mRowAt = theShuffles.RowAt();
      return;
    }
    const PackedGenotypes& theShuffled = theShuffles.Shuffled();
    if (!theShuffledSums) theShuffledSums = std::make_unique<PackedThetaSums>(theShuffled, thePops);
    std::vector<std::uint32_t> theIdentity(iData.NumSamples());
    std::iota(theIdentity.begin(), theIdentity.end(), std::uint32_t{0});
    oSlot.mTheta = ThetaFromSums(theShuffledSums->Sums(theIdentity));
  };
  // Missing data may leave a replicate without a usable locus: its theta is then not a number.
  const auto theWork = [&](unsigned int iWorker, std::size_t, ReplicateSlot& ioSlot) {
    if (!isSummedInTurn) ioSlot.mTheta = ThetaFromSums(theWorkers[iWorker].Sums(ioSlot.mRowAt));
  };
  const long theNumComputed = theLast - theFirst + 1;
  const auto theFinish = [&](std::size_t iItem, ReplicateSlot& iSlot) {
    WriteThetaReplicate(ioResults, theFirst + static_cast<long>(iItem), iSlot.mTheta);
    theTally.CountReplicate(iSlot.mTheta);
    if (iProgress != nullptr) iProgress->Update(static_cast<long>(iItem) + 1, theNumComputed);
  };
  yarl::RunInOrder<ReplicateSlot>(theNumJobs, static_cast<std::size_t>(theNumComputed), thePrepare, theWork,
                                  theFinish);
  if (ioPiece) {
    ioPiece->mTally = theTally;
  } else {
    WriteThetaPValue(theTally, ioResults);
    if (oPValue != nullptr) *oPValue = ThetaPValueText(theTally, ioResults);
  }
  return theTally.mObserved;
}
