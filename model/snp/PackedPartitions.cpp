/*
 * Runs the partitions search on haploid packed data by handing SearchPartitions a set of
 * callbacks. They all refer to one current dataset, which the shuffle callback replaces, so cells,
 * listings and split preparation called after a shuffle describe the new replicate.
 */
#include "snp/PackedPartitions.h"

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <utility>
#include <vector>

#include "Assert.h"
#include "diversity/ShuffleMap.h"
#include "partitions/FastPartitions.h"
#include "partitions/PartitionsSearch.h"

AlleleCodes PackedAlleleCodes(const PackedGenotypes& iData) {
  return AlleleCodes(iData.NumSamples(), iData.NumSites(), static_cast<std::size_t>(iData.Ploidy()),
                     [&](std::size_t r, std::size_t k, std::size_t iSlot) {
                       // Slot 0 is the cell's first allele, another slot its second; haploid data
                       // are given one slot per cell.
                       const auto [a, b] = iData.Cell(r, k);
                       return iSlot == 0 ? a : b;
                     });
}

int FindPackedPartitions(std::ostream& ioPartStream, const PackedGenotypes& iData, const PackedRunSettings& iSettings,
                         unsigned int iNumRandomizations, yarl::RandomService& ioRng,
                         yarl::ProgressObserver* iProgress, int* oNumObserved, PartitionsPiece* ioPiece) {
  YARL_ASSERT(iData.Ploidy() == 1);
  // The dataset searched now, and a second of the same shape to shuffle into.
  PackedGenotypes theCurrent = iData;
  PackedGenotypes theNext = iData;
  // Missing cells that stay put are the same in every replicate, so the
  // observed data tell them.
  const ShuffleMap theShuffles(iData.NumSamples(), iSettings.mPops, iSettings.mLinkages, iSettings.mIsMissingFixed,
                               [&](unsigned int r, unsigned int k) { return iData.IsMissing(r, k); });
  std::vector<std::uint32_t> theSources;
  // A replicate's header lists the data and the settings without the run's record.
  PackedRunSettings theHeaderSettings = iSettings;
  theHeaderSettings.mRecord.mLines.clear();

  // The callbacks hold this function's locals by reference, so theData must not be used after the
  // function returns.
  PartitionsData theData;
  theData.mNumIsolates = static_cast<unsigned int>(iData.NumSamples());
  theData.mNumLoci = static_cast<unsigned int>(iData.NumSites());
  theData.mCell = [&](unsigned int r, unsigned int k) { return theCurrent.CellText(r, k); };
  theData.mOpening = [&](std::ostream& ioStream) {
    WritePackedSettings(ioStream, iSettings);
    WritePackedListing(ioStream, theCurrent);
  };
  // Permute reads theCurrent while writing theNext, so no cell is overwritten before it is read.
  // The swap then makes the result current for the other callbacks and the start of the next
  // shuffle.
  theData.mShuffle = [&] {
    theShuffles.Draw(ioRng, theSources);
    theCurrent.Permute(theSources, theNext);
    std::swap(theCurrent, theNext);
  };
  // Codes are taken afresh at each call, so it has to follow the shuffle whose dataset is to be
  // searched.
  theData.mPrepareSearch = [&] { return PrepareValidSplits(PackedAlleleCodes(theCurrent)); };
  theData.mListing = [&](std::ostream& ioStream) {
    WritePackedListing(ioStream, theCurrent);
    WritePackedSettings(ioStream, theHeaderSettings);
  };
  theData.mProgress = iProgress;
  theData.mNumJobs = std::max(iSettings.mNumJobs, 1u);
  return SearchPartitions(ioPartStream, theData, iNumRandomizations, oNumObserved, ioPiece);
}
