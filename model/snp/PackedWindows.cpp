/*
 * Computes diversity statistics on subsets of the sites, either windows along each chromosome or
 * randomly drawn sets, and writes one row per subset. Both runs pass their items through
 * RunInOrder: the work step cuts out the subset and computes, the finish step writes the row and
 * stores the result. Random numbers are kept apart from the job layout: each window starts its own
 * generator from one common state, while sampled sets are drawn in the prepare step. A RowRange
 * limits a run to some of the rows and receives the size of the head.
 */
#include "snp/PackedWindows.h"

#include <algorithm>
#include <numeric>
#include <ostream>
#include <sstream>

#include "Assert.h"
#include "Jobs.h"
#include "data/StatFormat.h"
#include "snp/PackedStats.h"

namespace {

// A window's dataset: its sites alone, one linkage group each.
PackedRunSettings SettingsOfSites(const PackedRunSettings& iSettings, std::size_t iNumSites) {
  // The caller's settings stay as they are; only this copy gets a linkage set of the window's
  // size. One job is enough inside a window, as the windows themselves are spread over the jobs.
  PackedRunSettings theSettings = iSettings;
  theSettings.mLinkages.SetNumElements(static_cast<int>(iNumSites));
  theSettings.mLinkages.SplitAll();
  theSettings.mNumJobs = 1;
  return theSettings;
}

}  // namespace

// Windows are inclusive at both ends and overlap when the step is smaller than the size: size
// 1000, step 500 and a last position of 1200 give 1-1000, 501-1500 and 1001-2000. A site can thus
// belong to several windows. The step must be positive, or the loop over the starts would not end.
std::vector<GenomeWindow> ListWindows(const PackedGenotypes& iData, const WindowShape& iShape) {
  std::vector<GenomeWindow> theWindows;
  std::vector<std::vector<std::size_t>> theSitesOfChrom(iData.ChromNames().size());
  for (std::size_t k = 0; k < iData.NumSites(); ++k) theSitesOfChrom[iData.ChromIndex(k)].push_back(k);
  for (std::size_t c = 0; c < theSitesOfChrom.size(); ++c) {
    const std::vector<std::size_t>& theSites = theSitesOfChrom[c];
    long long theLast = 0;
    for (const std::size_t k : theSites) theLast = std::max(theLast, iData.Position(k));
    const bool hasPositionZero =
        std::any_of(theSites.begin(), theSites.end(), [&](std::size_t k) { return iData.Position(k) == 0; });
    for (long long theStart = 1; theStart <= theLast; theStart += iShape.mStep) {
      GenomeWindow theWindow{c, theStart, theStart + iShape.mSize - 1, {}};
      // Position 0 (a telomere in VCF) joins the chromosome's first window, which then starts there.
      if (theStart == 1 && hasPositionZero) theWindow.mStart = 0;
      // Each window looks through all sites of its chromosome, so the positions need not be
      // sorted; the sites keep their file order.
      for (const std::size_t k : theSites) {
        if (iData.Position(k) >= theWindow.mStart && iData.Position(k) <= theWindow.mEnd) theWindow.mSites.push_back(k);
      }
      // Windows with fewer than two sites are dropped here, so row numbers and ranges count only
      // the windows kept.
      if (theWindow.mSites.size() >= 2) theWindows.push_back(std::move(theWindow));
    }
  }
  return theWindows;
}

std::vector<StatCounts> WritePackedWindows(const PackedGenotypes& iData, const PackedRunSettings& iSettings,
                                           const WindowShape& iShape, yarl::RandomService& ioRng,
                                           yarl::ProgressObserver* iProgress, std::ostream& oWindows,
                                           RowRange* ioRange) {
  std::vector<StatCounts> theResults;
  std::vector<GenomeWindow> theWindows = ListWindows(iData, iShape);
  // The range counts from 1 with both ends included, the loop from 0 with the end excluded: 3 to 5
  // becomes 2 to 5, three windows. A last row below the first gives an empty run instead of a
  // negative length.
  const std::size_t theFirst = ioRange ? static_cast<std::size_t>(ioRange->mFirst - 1) : 0;
  const std::size_t theEnd = ioRange ? static_cast<std::size_t>(std::max(ioRange->mLast, ioRange->mFirst - 1)) : theWindows.size();
  YARL_ASSERT(theFirst <= theEnd && theEnd <= theWindows.size());
  const long theNumReps = iSettings.mNumRandomizations;
  WritePackedFileOpening(oWindows, "Diversity Stats in Windows:", iData, iSettings);
  oWindows << "chrom\tstart\tend\tloci";
  for (int s = 0; s < kNumStats; ++s) {
    oWindows << "\t" << DiversityStatName(s);
    if (theNumReps > 0) oWindows << "\tp." << DiversityStatName(s);
  }
  oWindows << std::endl;
  if (ioRange) ioRange->mHeadSize = static_cast<long long>(oWindows.tellp());
  // Every window is seeded from this one state, so its result depends neither on the thread, nor
  // on the order of the work, nor on the range asked for.
  const long theFirstState = ioRng.GetState();
  const auto theWork = [&](unsigned int, std::size_t i, StatCounts& oCounts) {
    const GenomeWindow& theWindow = theWindows[theFirst + i];
    const PackedGenotypes theSites = iData.Subset(theWindow.mSites);
    yarl::RandomService theRng;
    theRng.SetSeed(theFirstState);
    RunPackedDatasets(theSites, SettingsOfSites(iSettings, theSites.NumSites()), true, theRng,
                      [&](long i, const StatRow& iStats) {
                        // This i counts the datasets and hides the window's i outside. Dataset 0
                        // holds the observed values and must come first, since the later ones are
                        // counted against it.
                        if (i == 0) {
                          oCounts = StatCounts();
                          oCounts.SetObserved(iStats);
                        } else {
                          oCounts.Count(iStats);
                        }
                      });
  };
  const auto theFinish = [&](std::size_t i, const StatCounts& iCounts) {
    const GenomeWindow& theWindow = theWindows[theFirst + i];
    oWindows << iData.ChromNames()[theWindow.mChrom] << "\t" << theWindow.mStart << "\t" << theWindow.mEnd << "\t"
             << theWindow.mSites.size();
    for (int s = 0; s < kNumStats; ++s) {
      oWindows << "\t";
      WriteDiversityCell(oWindows, s, iCounts.Observed()[s], true);
      if (theNumReps > 0) {
        oWindows << "\t";
        iCounts.WritePValue(oWindows, s, theNumReps);
      }
    }
    oWindows << std::endl;
    theResults.push_back(iCounts);
    if (iProgress != nullptr) iProgress->Update(static_cast<long>(i) + 1, static_cast<long>(theEnd - theFirst));
  };
  yarl::RunInOrder<StatCounts>(
      std::max(iSettings.mNumJobs, 1u), theEnd - theFirst, [](std::size_t, StatCounts&) {}, theWork, theFinish);
  return theResults;
}

// iNumSites must not exceed the number of sites, since each draw picks from the sites not yet
// taken.
std::vector<std::pair<double, double>> WritePackedSamplings(const PackedGenotypes& iData,
                                                            const PackedRunSettings& iSettings,
                                                            std::size_t iNumSites, long iNumSamplings,
                                                            yarl::RandomService& ioRng,
                                                            yarl::ProgressObserver* iProgress,
                                                            std::ostream& oSamples, RowRange* ioRange) {
  WritePackedFileOpening(oSamples, "Diversity Stats of Sampled Loci:", iData, iSettings);
  oSamples << "sampling\tIndAssoc\trBarD" << std::endl;
  if (ioRange) ioRange->mHeadSize = static_cast<long long>(oSamples.tellp());
  const long theFirst = ioRange ? ioRange->mFirst : 1;
  const long theLast = ioRange ? ioRange->mLast : iNumSamplings;
  YARL_ASSERT(theFirst >= 1 && theLast <= iNumSamplings);
  std::vector<std::size_t> theOrder(iData.NumSites());
  std::iota(theOrder.begin(), theOrder.end(), std::size_t{0});
  struct Slot {
    std::vector<std::size_t> mSites;
    StatRow mStats{};
  };
  // The sets are drawn in turn on the calling thread: a partial shuffle of
  // the sites, each set's shuffle going on from the last one's order, the
  // first iNumSites taken in file order. A piece first replays the shuffles
  // of the sets before its own.
  const auto theShuffle = [&]() {
    // Five sites in order 0 1 2 3 4 with draws 3 and 0 become 3 1 2 0 4, and the set is {3, 1}.
    // Swapping within the order keeps every site in it once, so no set holds a site twice.
    const std::size_t theNumSites = theOrder.size();
    for (std::size_t i = 0; i < iNumSites; ++i) {
      const auto j = i + static_cast<std::size_t>(ioRng.UniformWhole(static_cast<long>(theNumSites - i)));
      std::swap(theOrder[i], theOrder[j]);
    }
  };
  // A piece that starts at sampling 4 replays three shuffles, which brings both the order and the
  // generator to where a full run would have them. An empty piece replays none.
  for (long s = 1; s < theFirst && theFirst <= theLast; ++s) theShuffle();
  const auto thePrepare = [&](std::size_t, Slot& oSlot) {
    theShuffle();
    oSlot.mSites.assign(theOrder.begin(), theOrder.begin() + static_cast<std::ptrdiff_t>(iNumSites));
    // Only the copy is sorted; theOrder must stay as shuffled, because the next set continues from
    // it.
    std::sort(oSlot.mSites.begin(), oSlot.mSites.end());
  };
  // Makes no draws and changes only its own slot, so sets can be computed at the same time without
  // altering the results.
  const auto theWork = [&](unsigned int, std::size_t, Slot& ioSlot) {
    const PackedGenotypes theSites = iData.Subset(ioSlot.mSites);
    ioSlot.mStats = ComputePackedStats(theSites, ComputeLocusTerms(theSites), false, 1);
  };
  std::vector<std::pair<double, double>> theValues;
  const auto theFinish = [&](std::size_t i, const Slot& iSlot) {
    oSamples << theFirst + static_cast<long>(i) << "\t";
    WriteStat(oSamples, iSlot.mStats[kIndAssoc]);
    oSamples << "\t";
    WriteStat(oSamples, iSlot.mStats[kRBarD]);
    oSamples << std::endl;
    theValues.emplace_back(iSlot.mStats[kIndAssoc], iSlot.mStats[kRBarD]);
    if (iProgress != nullptr) iProgress->Update(static_cast<long>(i) + 1, theLast - theFirst + 1);
  };
  // The lower limit of zero keeps an empty piece from turning into a huge unsigned count.
  yarl::RunInOrder<Slot>(std::max(iSettings.mNumJobs, 1u), static_cast<std::size_t>(std::max(theLast - theFirst + 1, 0L)),
                         thePrepare, theWork, theFinish);
  return theValues;
}
