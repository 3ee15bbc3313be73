// Diversity versus number of loci: for every number of loci k, random sets
// of k loci are drawn and the number of genotypes and the diversity of the
// isolates over those loci alone are summarised by their mean and standard
// error.
#include <cmath>
#include <memory>
#include <ostream>
#include <valarray>
#include <vector>

#include "plot/Combination.h"
#include "plot/FastPlot.h"
#include "plot/PlotTally.h"
#include "Jobs.h"
#include "data/StatFormat.h"
#include "data/TessarinModel.h"
#include "YarlNumerics.h"


PlotSample PlainPlotSample(const TessarinModel& iModel, const Combination& iSortedLoci, std::vector<int>& ioDistArray) {
  // Isolate distances over the sampled loci, in the pair order of the distance array.
  const unsigned int theNumIsolates = iModel.GetNumRows();
  ioDistArray.assign(iModel.GetNumPairsIsolates(), 0);
  std::size_t thePair = 0;
  for (unsigned int i = 0; i + 1 < theNumIsolates; ++i) {
    for (unsigned int j = i + 1; j < theNumIsolates; ++j, ++thePair) {
      for (unsigned int k = 0; k < iSortedLoci.Size(); ++k) {
        ioDistArray[thePair] += iModel.LocusDistance(i, j, iSortedLoci[k]);
      }
    }
  }
  PlotSample theSample;
  theSample.mNumGtypes = iModel.CountGtypesFromDist(ioDistArray);
  theSample.mDiversity = iModel.CalcDivFromDist(ioDistArray);
  return theSample;
}

void TessarinModel::PlotDiv(int iNumSamples, std::ostream& ioPlotStream, PlotTally* ioPiece) {
  InitPlotFile(ioPlotStream);

  const unsigned int theNumLoci = GetNumCols();
  if (theNumLoci == 0) return;
  CombinationMill theMill(static_cast<int>(theNumLoci));
  if (mIsSeeded) theMill.Rng().SetSeed(mSeed);
  // The plain computation samples in turn; the fast one spreads the samples
  // over the jobs, each with its own sampler, the loci drawn in turn.
  const unsigned int theNumJobs = mUseReference ? 1 : mNumJobs;
  std::vector<std::vector<int>> theDistArrays(theNumJobs);
  std::vector<std::unique_ptr<FastPlotSampler>> theSamplers(theNumJobs);
  if (!mUseReference) {
    for (auto& theSampler : theSamplers) theSampler = std::make_unique<FastPlotSampler>(*this, theNumJobs);
  }

  // Every number of loci but the last takes iNumSamples samples; all loci together, one.
  const std::size_t theSamplesPerSize = iNumSamples > 0 ? static_cast<std::size_t>(iNumSamples) : 0;
  const std::size_t theTotalSamples = static_cast<std::size_t>(theNumLoci - 1) * theSamplesPerSize + 1;
  const auto theNumSampledOf = [&](std::size_t iItem) {
    return theSamplesPerSize != 0 && iItem / theSamplesPerSize + 1 < theNumLoci
               ? static_cast<unsigned int>(iItem / theSamplesPerSize + 1)
               : theNumLoci;
  };
  struct SampleSlot {
    Combination mLoci;
    PlotSample mSample;
  };
  std::valarray<double> theGtypeCounts;
  std::valarray<double> theDiversities;
  const auto theWriteLine = [&](unsigned int iNumSampled) {
    WritePlotLine(ioPlotStream, iNumSampled, theGtypeCounts, theDiversities);
  };
  // The sample of an item, numbered from 0 within its number of loci.
  const auto theSampleOf = [&](std::size_t iItem) {
    return iItem - static_cast<std::size_t>(theNumSampledOf(iItem) - 1) * theSamplesPerSize;
  };
  // A piece computes only its samplings; the loci of every sample are drawn all the same.
  const auto isComputed = [&](std::size_t iItem) {
    const long theSampling = static_cast<long>(theSampleOf(iItem)) + 1;
    return !ioPiece || (ioPiece->mFirst <= theSampling && theSampling <= ioPiece->mLast);
  };
  if (ioPiece) {
    ioPiece->mNumGtypes.assign(theNumLoci, {});
    ioPiece->mDiversities.assign(theNumLoci, {});
  }
  const auto thePrepare = [&](std::size_t iItem, SampleSlot& oSlot) {
    oSlot.mLoci = Combination();
    theMill.GetRandomCombination(oSlot.mLoci, theNumSampledOf(iItem));
    oSlot.mLoci.Sort();
  };
  const auto theWork = [&](unsigned int iWorker, std::size_t iItem, SampleSlot& ioSlot) {
    if (!isComputed(iItem)) return;
    ioSlot.mSample = theSamplers[iWorker] ? theSamplers[iWorker]->Sample(ioSlot.mLoci)
                                          : PlainPlotSample(*this, ioSlot.mLoci, theDistArrays[iWorker]);
  };
  const auto theFinish = [&](std::size_t iItem, SampleSlot& iSlot) {
    const unsigned int theNumSampled = theNumSampledOf(iItem);
    // All loci together form the only possible set.
    const std::size_t theNumSamples = theNumSampled == theNumLoci ? 1 : theSamplesPerSize;
    const std::size_t s = theSampleOf(iItem);
    if (ioPiece) {
      NoteProgress(static_cast<long>(iItem) + 1, static_cast<long>(theTotalSamples));
      if (!isComputed(iItem)) return;
      ioPiece->mNumGtypes[theNumSampled - 1].push_back(iSlot.mSample.mNumGtypes);
      ioPiece->mDiversities[theNumSampled - 1].push_back(iSlot.mSample.mDiversity);
      return;
    }
    if (s == 0) {
      theGtypeCounts.resize(theNumSamples);
      theDiversities.resize(theNumSamples);
    }
    theGtypeCounts[s] = static_cast<double>(iSlot.mSample.mNumGtypes);
    NoteProgress(static_cast<long>(iItem) + 1, static_cast<long>(theTotalSamples));
    theDiversities[s] = iSlot.mSample.mDiversity;
    if (s + 1 == theNumSamples) theWriteLine(theNumSampled);
  };
  // Without samples, every number of loci but the last has none to summarise.
  for (unsigned int theNumSampled = 1; !ioPiece && theSamplesPerSize == 0 && theNumSampled < theNumLoci; ++theNumSampled) {
    theWriteLine(theNumSampled);
  }
  yarl::RunInOrder<SampleSlot>(theNumJobs, theTotalSamples, thePrepare, theWork, theFinish);
}
