#include "runs/SnpDiversityRun.h"

#include <fstream>
#include <sstream>

#include <cmath>

#include "FilePaths.h"
#include "figures/HistogramFigure.h"
#include "figures/WindowsFigure.h"
#include "snp/PackedStats.h"
#include "runs/OutputFiles.h"
#include "session/TessarinApp.h"

namespace {

// A generator at the run's seed (or the clock's, without one).
yarl::RandomService SeededRng(const RunContext& iContext) {
  yarl::RandomService theRng;
  if (iContext.mSeed) theRng.SetSeed(*iContext.mSeed);
  return theRng;
}

}  // namespace

RunResult RunSnpDiversity(const PackedGenotypes& iData, PackedRunSettings iSettings, const RunContext& iContext,
                          const SnpDiversitySettings& iRun, yarl::ProgressObserver* iProgress, std::ostream& ioNotes) {
  ReportStage(iContext, "Initialising output files");
  iSettings.mNumRandomizations = iRun.mNumRandomizations;
  const std::string theStatsName = yarl::FormOutputName(iContext.mOutputBase, kStatFileSuffix, false);
  const std::string theWindowsName = yarl::FormOutputName(iContext.mOutputBase, kWindowsFileSuffix, false);
  const std::string theSamplesName = yarl::FormOutputName(iContext.mOutputBase, kSamplesFileSuffix, false);
  const bool isWindowed = iRun.mWindows.mSize > 0;
  const bool isSampled = iRun.mNumSamplings > 0;
  ResultFiles theFiles(iContext.mDataPath, iContext.mIsStaged);
  theFiles.Refuse(theStatsName);
  if (isWindowed) theFiles.Refuse(theWindowsName);
  if (isSampled) theFiles.Refuse(theSamplesName);

  ReportStage(iContext, "Calculating stats");
  RunResult theResult;
  std::ostringstream theConsole;  // the session's lines; the command line shows progress its own way
  yarl::RandomService theRng = SeededRng(iContext);
  theResult.mStats = CalcPackedDiversity(iData, iSettings, theRng, iProgress, theConsole, ioNotes,
                                         theFiles.Open(theStatsName));
  theFiles.Close(theStatsName);
  theResult.mFiles.emplace_back("stats", theStatsName);
  const double theGenomeRBarD = ComputePackedStats(iData, ComputeLocusTerms(iData), false, iSettings.mNumJobs)[kRBarD];
  if (isWindowed) {
    yarl::RandomService theWindowRng = SeededRng(iContext);
    const std::vector<StatCounts> theCounts =
        WritePackedWindows(iData, iSettings, iRun.mWindows, theWindowRng, iProgress, theFiles.Open(theWindowsName));
    theFiles.Close(theWindowsName);
    theResult.mFiles.emplace_back("windows", theWindowsName);
    if (iRun.mDoFigures) {
      const std::vector<GenomeWindow> theWindows = ListWindows(iData, iRun.mWindows);
      std::vector<WindowPoint> thePoints;
      std::vector<double> theLengths(iData.ChromNames().size(), 0.0);
      for (std::size_t w = 0; w < theWindows.size(); ++w) {
        const GenomeWindow& theWindow = theWindows[w];
        const bool isMarked = iRun.mNumRandomizations > 0 &&
                              theCounts[w].PValueBound(kRBarD, iRun.mNumRandomizations) <= 0.05;
        thePoints.push_back({theWindow.mChrom, 0.5 * static_cast<double>(theWindow.mStart + theWindow.mEnd),
                             theCounts[w].Observed()[kRBarD], isMarked});
        theLengths[theWindow.mChrom] = static_cast<double>(theWindow.mEnd);
      }
      if (CanDrawWindows(thePoints)) {
        const std::string theName = theWindowsName + ".svg";
        theFiles.Open(theName) << DrawWindows(thePoints, iData.ChromNames(), theLengths, iRun.mSubtitle);
        theFiles.Close(theName);
        theResult.mFiles.emplace_back("figure-windows", theName);
      }
    }
  }
  if (isSampled) {
    yarl::RandomService theSamplingRng = SeededRng(iContext);
    const auto theValues = WritePackedSamplings(iData, iSettings, iRun.mSampleLoci, iRun.mNumSamplings,
                                                theSamplingRng, iProgress, theFiles.Open(theSamplesName));
    theFiles.Close(theSamplesName);
    theResult.mFiles.emplace_back("samples", theSamplesName);
    if (iRun.mDoFigures) {
      HistogramFigure theFigure;
      theFigure.mStatistic = "rBarD";
      for (const auto& [theIndex, theRBarD] : theValues) theFigure.mReplicates.push_back(theRBarD);
      theFigure.mObserved = theGenomeRBarD;
      theFigure.mDatasets = "sets of " + std::to_string(iRun.mSampleLoci) + " loci";
      theFigure.mShowsPValue = false;
      theFigure.mSubtitle = iRun.mSubtitle;
      if (std::isfinite(theGenomeRBarD) && CanDrawHistogram(theFigure)) {
        const std::string theName = theSamplesName + ".svg";
        theFiles.Open(theName) << DrawHistogram(theFigure);
        theFiles.Close(theName);
        theResult.mFiles.emplace_back("figure-samples", theName);
      }
    }
  }
  theFiles.Commit();
  return theResult;
}
