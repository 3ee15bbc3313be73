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
#include "plot/PlotSampling.h"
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

void TessarinModel::PlotDiv(int iNumSamples, std::ostream& ioPlotStream, PlotTally* ioPiece,
                           const std::vector<unsigned int>* iLociCounts) {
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
  PlotSchedule theSchedule;
  theSchedule.mNumLoci = theNumLoci;
  theSchedule.mLociCounts = iLociCounts ? *iLociCounts : AllLociCounts(theNumLoci);
  theSchedule.mSamplesPerSize = iNumSamples > 0 ? static_cast<std::size_t>(iNumSamples) : 0;
  RunPlotSamplings(
      theSchedule, theMill, theNumJobs,
      [&](unsigned int iWorker, const Combination& iLoci) {
        return theSamplers[iWorker] ? theSamplers[iWorker]->Sample(iLoci)
                                    : PlainPlotSample(*this, iLoci, theDistArrays[iWorker]);
      },
      ioPlotStream, ioPiece, [this](long iDone, long iTotal) { NoteProgress(iDone, iTotal); });
}
