/*
 * Picks the numbers of loci a plot covers, then draws random sets of loci for each and has a
 * callback evaluate them. All samples are laid out as one run of numbered items, which three
 * lambdas draw, compute and collect. Drawing shares one generator and collecting shares two
 * arrays, so both must take the items one at a time in order; only computing may be spread over
 * workers. Results become one plot line per number of loci or, when a piece is given, go into it
 * unsummarised.
 */
#include "plot/PlotSampling.h"

#include <valarray>

#include "Assert.h"
#include "Jobs.h"

std::vector<unsigned int> AllLociCounts(unsigned int iNumLoci) {
  std::vector<unsigned int> theCounts;
  for (unsigned int k = 1; k <= iNumLoci; ++k) theCounts.push_back(k);
  return theCounts;
}

// Steps 1, 2, 5 in each decade, closed by the full count: 30 loci give 1, 2, 5, 10, 20, 30.
std::vector<unsigned int> SeriesLociCounts(unsigned int iNumLoci) {
  std::vector<unsigned int> theCounts;
  for (unsigned long long theDecade = 1; theDecade < iNumLoci; theDecade *= 10) {
    for (const unsigned long long theStep : {1ull, 2ull, 5ull}) {
      // The strict bound keeps iNumLoci from being added twice, as with 10 loci: 1, 2, 5, 10.
      if (theDecade * theStep < iNumLoci) theCounts.push_back(static_cast<unsigned int>(theDecade * theStep));
    }
  }
  if (iNumLoci > 0) theCounts.push_back(iNumLoci);
  return theCounts;
}

void RunPlotSamplings(const PlotSchedule& iSchedule, CombinationMill& ioMill, unsigned int iNumJobs,
                      const std::function<PlotSample(unsigned int, const Combination&)>& iSample,
                      std::ostream& ioPlotStream, PlotTally* ioPiece,
                      const std::function<void(long, long)>& iProgress) {
  const unsigned int theNumLoci = iSchedule.mNumLoci;
  const std::size_t theSamplesPerSize = iSchedule.mSamplesPerSize;
  // The first item of every number of loci, and its count of sets.
  std::vector<std::size_t> theFirstItems;
  std::vector<std::size_t> theNumSets;
  std::size_t theTotalSamples = 0;
  for (const unsigned int k : iSchedule.mLociCounts) {
    YARL_ASSERT(1 <= k && k <= theNumLoci);
    // With counts 1, 2, 3 of 3 loci and 100 samples, rows start at items 0, 100 and 200, 201 items
    // in total.
    theFirstItems.push_back(theTotalSamples);
    // All loci together form the only possible set.
    theNumSets.push_back(k == theNumLoci ? 1 : theSamplesPerSize);
    theTotalSamples += theNumSets.back();
  }
  // The row of an item, and its sample within the row (numbered from 0).
  std::vector<std::size_t> theRowOfItem(theTotalSamples);
  for (std::size_t theRow = 0; theRow < theFirstItems.size(); ++theRow) {
    for (std::size_t s = 0; s < theNumSets[theRow]; ++s) theRowOfItem[theFirstItems[theRow] + s] = theRow;
  }
  struct SampleSlot {
    Combination mLoci;
    PlotSample mSample;
  };
  std::valarray<double> theGtypeCounts;
  std::valarray<double> theDiversities;
  // A piece computes only its samplings; the loci of every sample are drawn all the same.
  const auto isComputed = [&](std::size_t iItem) {
    // Samplings count from 1 within a row, and mFirst and mLast are both inclusive.
    const long theSampling = static_cast<long>(iItem - theFirstItems[theRowOfItem[iItem]]) + 1;
    return !ioPiece || (ioPiece->mFirst <= theSampling && theSampling <= ioPiece->mLast);
  };
  if (ioPiece) {
    // Indexed by number of loci - 1, not by row, so counts outside the schedule stay empty.
    ioPiece->mNumGtypes.assign(theNumLoci, {});
    ioPiece->mDiversities.assign(theNumLoci, {});
  }
  const auto thePrepare = [&](std::size_t iItem, SampleSlot& oSlot) {
    // The mill appends to what a combination already holds, so the slot must start empty.
    oSlot.mLoci = Combination();
    ioMill.GetRandomCombination(oSlot.mLoci, iSchedule.mLociCounts[theRowOfItem[iItem]]);
    oSlot.mLoci.Sort();
  };
  const auto theWork = [&](unsigned int iWorker, std::size_t iItem, SampleSlot& ioSlot) {
    if (isComputed(iItem)) ioSlot.mSample = iSample(iWorker, ioSlot.mLoci);
  };
  const auto theFinish = [&](std::size_t iItem, SampleSlot& iSlot) {
    const std::size_t theRow = theRowOfItem[iItem];
    const unsigned int theNumSampled = iSchedule.mLociCounts[theRow];
    const std::size_t s = iItem - theFirstItems[theRow];
    iProgress(static_cast<long>(iItem) + 1, static_cast<long>(theTotalSamples));
    if (ioPiece) {
      // A skipped item's slot holds no result of its own, so it must not be read.
      if (!isComputed(iItem)) return;
      ioPiece->mNumGtypes[theNumSampled - 1].push_back(iSlot.mSample.mNumGtypes);
      ioPiece->mDiversities[theNumSampled - 1].push_back(iSlot.mSample.mDiversity);
      return;
    }
    if (s == 0) {
      theGtypeCounts.resize(theNumSets[theRow]);
      theDiversities.resize(theNumSets[theRow]);
    }
    theGtypeCounts[s] = static_cast<double>(iSlot.mSample.mNumGtypes);
    theDiversities[s] = iSlot.mSample.mDiversity;
    if (s + 1 == theNumSets[theRow]) WritePlotLine(ioPlotStream, theNumSampled, theGtypeCounts, theDiversities);
  };
  // Without samples, every number of loci but the last has none to summarise.
  for (std::size_t theRow = 0; !ioPiece && theRow < theNumSets.size() && theNumSets[theRow] == 0; ++theRow) {
    // These rows own no items, so theFinish never writes them.
    WritePlotLine(ioPlotStream, iSchedule.mLociCounts[theRow], theGtypeCounts, theDiversities);
  }
  yarl::RunInOrder<SampleSlot>(iNumJobs, theTotalSamples, thePrepare, theWork, theFinish);
}
