#include "runs/PlotRun.h"

#include "FilePaths.h"
#include "runs/OutputFiles.h"
#include "session/TessarinApp.h"

const char* PlotRefusal(const TessarinModel& iModel) {
  return iModel.GetNumCols() < 2 ? "Diversity plotting requires 2 or more loci" : nullptr;
}

RunResult RunPlot(TessarinModel& ioModel, const RunContext& iContext, const PlotSettings& iSettings) {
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
