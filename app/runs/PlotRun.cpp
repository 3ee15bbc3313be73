#include "runs/PlotRun.h"

#include <sstream>

#include "FilePaths.h"
#include "plot/PlotTally.h"
#include "runs/PieceFiles.h"
#include "runs/OutputFiles.h"
#include "session/TessarinApp.h"

const char* PlotRefusal(const TessarinModel& iModel) {
  return iModel.GetNumCols() < 2 ? "Diversity plotting requires 2 or more loci" : nullptr;
}

namespace {

// A piece of the run: the file's head and the piece's samples, gathered into one piece file.
RunResult RunPlotPiece(TessarinModel& ioModel, const RunContext& iContext, const PlotSettings& iSettings) {
  ReportStage(iContext, "Initialising output files");
  PieceFiles theFiles(iContext, *iContext.mPiece);
  std::ofstream& thePlotFile = theFiles.Open("plot", kPlotFileSuffix, true);

  ReportStage(iContext, "Sampling diversity");
  SeedRun(ioModel, iContext);
  PlotTally thePiece;
  thePiece.mFirst = iContext.mPiece->mFirst;
  thePiece.mLast = iContext.mPiece->mLast;
  ioModel.PlotDiv(iSettings.mNumSamplings, thePlotFile, &thePiece);
  const long long theHeadSize = static_cast<long long>(thePlotFile.tellp());
  std::ostringstream theTally;
  thePiece.Write(theTally);
  RunResult theResult;
  theResult.mFiles.emplace_back("piece", theFiles.Commit({theHeadSize}, theTally.str()));
  return theResult;
}

}  // namespace

RunResult RunPlot(TessarinModel& ioModel, const RunContext& iContext, const PlotSettings& iSettings) {
  if (iContext.mPiece) return RunPlotPiece(ioModel, iContext, iSettings);
  ReportStage(iContext, "Initialising output files");
  const std::string theFileName = yarl::FormOutputName(iContext.mOutputBase, kPlotFileSuffix, true);
  ResultFiles theFiles(iContext.mDataPath, iContext.mIsStaged);
  std::ofstream& thePlotFile = theFiles.Open(theFileName);

  ReportStage(iContext, "Sampling diversity");
  SeedRun(ioModel, iContext);
  ioModel.PlotDiv(iSettings.mNumSamplings, thePlotFile);
  theFiles.Commit();

  RunResult theResult;
  theResult.mFiles.emplace_back("plot", theFileName);
  return theResult;
}
