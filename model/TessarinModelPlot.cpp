// Diversity versus number of loci: for every number of loci k, random sets
// of k loci are drawn and the number of genotypes and the diversity of the
// isolates over those loci alone are summarised by their mean and standard
// error.
#include <cmath>
#include <memory>
#include <ostream>
#include <valarray>
#include <vector>

#include "Combination.h"
#include "FastPlot.h"
#include "StatFormat.h"
#include "TessarinModel.h"
#include "YarlNumerics.h"

namespace {

// Mean and standard error of the samples; a single sample has an error of 0
// (unless its value is undefined, and with it the error).
double MeanAndError(const std::valarray<double>& iSamples, double& oStdError) {
  if (iSamples.size() == 1) {
    oStdError = std::isfinite(iSamples[0]) ? 0.0 : iSamples[0];
    return iSamples[0];
  }
  return yarl::StdError(oStdError, iSamples);
}

}  // namespace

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

void TessarinModel::PlotDiv(int iNumSamples, std::ostream& ioPlotStream) {
  InitPlotFile(ioPlotStream);

  const unsigned int theNumLoci = GetNumCols();
  CombinationMill theMill(static_cast<int>(theNumLoci));
  if (mIsSeeded) theMill.Rng().SetSeed(mSeed);
  std::vector<int> theDistArray;
  std::unique_ptr<FastPlotSampler> theFast;
  if (!mUseReference) theFast = std::make_unique<FastPlotSampler>(*this);

  // Every number of loci but the last takes iNumSamples samples; all loci together, one.
  const long theTotalSamples = static_cast<long>(theNumLoci - 1) * iNumSamples + 1;
  long theNumDone = 0;
  for (unsigned int theNumSampled = 1; theNumSampled <= theNumLoci; ++theNumSampled) {
    // All loci together form the only possible set.
    const std::size_t theNumSamples = theNumSampled == theNumLoci ? 1 : static_cast<std::size_t>(iNumSamples);
    std::valarray<double> theGtypeCounts(theNumSamples);
    std::valarray<double> theDiversities(theNumSamples);

    for (std::size_t s = 0; s < theNumSamples; ++s) {
      Combination theLoci;
      theMill.GetRandomCombination(theLoci, theNumSampled);
      theLoci.Sort();

      const PlotSample theSample = theFast ? theFast->Sample(theLoci) : PlainPlotSample(*this, theLoci, theDistArray);
      theGtypeCounts[s] = static_cast<double>(theSample.mNumGtypes);
      NoteProgress(++theNumDone, theTotalSamples);
      theDiversities[s] = theSample.mDiversity;
    }

    double theGtypeError = 0.0;
    double theDivError = 0.0;
    const double theMeanGtypes = MeanAndError(theGtypeCounts, theGtypeError);
    const double theMeanDiv = MeanAndError(theDiversities, theDivError);

    ioPlotStream << theNumSampled << "\t";
    WriteStat(ioPlotStream, theMeanGtypes);
    ioPlotStream << "\t";
    WriteStat(ioPlotStream, theGtypeError);
    ioPlotStream << "\t";
    WriteStat(ioPlotStream, theMeanDiv);
    ioPlotStream << "\t";
    WriteStat(ioPlotStream, theDivError);
    ioPlotStream << std::endl;
  }
}
