/*
 * Samples genotypic diversity for growing numbers of loci and writes the plot file, or a piece of
 * it. The two RunPlot overloads, one for each data store, wrap their calculation in a PlotCalc and
 * hand it to RunPlotOn, which handles the files the same way for both. When the context holds a
 * piece request, RunPlotPiece passes a tally to the calculation; a whole run passes null, and the
 * rows go straight to the file.
 */
#include "runs/PlotRun.h"

#include <functional>
#include <sstream>

#include "FilePaths.h"
#include "plot/PlotSampling.h"
#include "plot/PlotTally.h"
#include "runs/PieceFiles.h"
#include "runs/OutputFiles.h"
#include "session/TessarinApp.h"
#include "snp/PackedPlot.h"

const char* PlotRefusal(std::size_t iNumLoci) {
  // One locus, or none, gives the message; two loci are enough and give null.
  return iNumLoci < 2 ? "Diversity plotting requires 2 or more loci" : nullptr;
}

const char* PlotRefusal(const TessarinModel& iModel) { return PlotRefusal(iModel.GetNumCols()); }

namespace {

// The plot file written, whichever store holds the data, with the piece's
// samples kept instead of the rows when a piece is given.
using PlotCalc = std::function<void(std::ostream&, PlotTally*)>;

// A piece of the run: the file's head and the piece's samples, gathered into one piece file.
RunResult RunPlotPiece(const PlotCalc& iCalc, const RunContext& iContext) {
  ReportStage(iContext, "Initialising output files");
  PieceFiles theFiles(iContext, *iContext.mPiece);
  std::ofstream& thePlotFile = theFiles.Open("plot", kPlotFileSuffix, true);

  ReportStage(iContext, "Sampling diversity");
  PlotTally thePiece;
  // The range is set before the calculation, which is handed no other word of which samplings the
  // piece covers. The merge later sorts the pieces by mFirst.
  thePiece.mFirst = iContext.mPiece->mFirst;
  thePiece.mLast = iContext.mPiece->mLast;
  iCalc(thePlotFile, &thePiece);
  // With a tally given, the calculation writes no rows to the file, so the position reached is the
  // size of the head.
  const long long theHeadSize = static_cast<long long>(thePlotFile.tellp());
  std::ostringstream theTally;
  thePiece.Write(theTally);
  RunResult theResult;
  theResult.mFiles.emplace_back("piece", theFiles.Commit({theHeadSize}, theTally.str()));
  return theResult;
}

RunResult RunPlotOn(const PlotCalc& iCalc, const RunContext& iContext) {
  if (iContext.mPiece) return RunPlotPiece(iCalc, iContext);
  ReportStage(iContext, "Initialising output files");
  const std::string theFileName = yarl::FormOutputName(iContext.mOutputBase, kPlotFileSuffix, true);
  ResultFiles theFiles(iContext.mDataPath, iContext.mIsStaged);
  std::ofstream& thePlotFile = theFiles.Open(theFileName);

  ReportStage(iContext, "Sampling diversity");
  iCalc(thePlotFile, nullptr);
  theFiles.Commit();

  RunResult theResult;
  theResult.mFiles.emplace_back("plot", theFileName);
  return theResult;
}

}  // namespace

RunResult RunPlot(TessarinModel& ioModel, const RunContext& iContext, const PlotSettings& iSettings) {
  return RunPlotOn(
      [&](std::ostream& ioFile, PlotTally* ioPiece) {
        // Seeded inside the callable, just before sampling, so a piece and the whole run start
        // from the same random state when a seed is given.
        SeedRun(ioModel, iContext);
        ioModel.PlotDiv(iSettings.mNumSamplings, ioFile, ioPiece,
                        iSettings.mLociCounts.empty() ? nullptr : &iSettings.mLociCounts);
      },
      iContext);
}

RunResult RunPlot(const PackedGenotypes& iData, const PackedRunSettings& iDataSettings,
                  yarl::ProgressObserver* iProgress, const RunContext& iContext, const PlotSettings& iSettings) {
  // The packed calculation takes a full list of counts, so an empty setting is spelled out here,
  // where the other overload passes null. The list is captured by reference, which holds because
  // RunPlotOn calls the lambda before it returns.
  const std::vector<unsigned int> theLociCounts =
      iSettings.mLociCounts.empty() ? AllLociCounts(static_cast<unsigned int>(iData.NumSites())) : iSettings.mLociCounts;
  return RunPlotOn(
      [&](std::ostream& ioFile, PlotTally* ioPiece) {
        CalcPackedPlot(iData, iDataSettings, iSettings.mNumSamplings, theLociCounts, iContext.mSeed, iProgress, ioFile,
                       ioPiece);
      },
      iContext);
}
