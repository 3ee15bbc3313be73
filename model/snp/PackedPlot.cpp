/*
 * Writes the plot file's opening and column heads, then has RunPlotSamplings draw sets of loci and
 * sample each on the packed data. Without any site the file ends after the heads.
 */
#include "snp/PackedPlot.h"

#include <algorithm>

#include "data/ResultFileHead.h"
#include "plot/PlotSampling.h"
#include "snp/PackedPlotSampler.h"

void CalcPackedPlot(const PackedGenotypes& iData, const PackedRunSettings& iSettings, int iNumSamples,
                    const std::vector<unsigned int>& iLociCounts, std::optional<long> iSeed,
                    yarl::ProgressObserver* iProgress, std::ostream& ioPlotStream, PlotTally* ioPiece) {
  WritePackedFileOpening(ioPlotStream, kPlotFileTitle, iData, iSettings);
  WritePlotColumnHeads(ioPlotStream);
  const auto theNumLoci = static_cast<unsigned int>(iData.NumSites());
  if (theNumLoci == 0) return;
  CombinationMill theMill(static_cast<int>(theNumLoci));
  // The seed has to be set before the first set is drawn; without one the mill keeps its own
  // start.
  if (iSeed) theMill.Rng().SetSeed(*iSeed);
  const unsigned int theNumJobs = std::max(iSettings.mNumJobs, 1u);
  // Sample overwrites scratch kept in its object, so each worker needs a sampler of its own.
  std::vector<PackedPlotSampler> theSamplers(theNumJobs, PackedPlotSampler(iData));
  PlotSchedule theSchedule;
  theSchedule.mNumLoci = theNumLoci;
  theSchedule.mLociCounts = iLociCounts;
  // A negative number would become a huge unsigned one.
  theSchedule.mSamplesPerSize = iNumSamples > 0 ? static_cast<std::size_t>(iNumSamples) : 0;
  RunPlotSamplings(
      theSchedule, theMill, theNumJobs,
      [&](unsigned int iWorker, const Combination& iLoci) { return theSamplers[iWorker].Sample(iLoci); },
      ioPlotStream, ioPiece, [&](long iDone, long iTotal) {
        if (iProgress != nullptr) iProgress->Update(iDone, iTotal);
      });
}
