#include "runs/SummaryRun.h"

#include "FilePaths.h"
#include "runs/OutputFiles.h"
#include "clonality/SummaryTable.h"

namespace {

const char* const kSummaryFileSuffix = ".summary";

}  // namespace

SummaryRunResult RunSummary(TessarinModel& ioModel, const RunContext& iContext, const SummarySettings& iSettings) {
  ReportStage(iContext, "Initialising output files");
  SummaryRunResult theResult;
  theResult.mFileName = yarl::FormOutputName(iContext.mOutputBase, kSummaryFileSuffix, false);
  ResultFiles theFiles(iContext.mDataPath, iContext.mIsStaged);
  theFiles.Refuse(theResult.mFileName);
  std::ofstream& theFile = theFiles.Open(theResult.mFileName);

  ReportStage(iContext, "Calculating the summary");
  SeedRun(ioModel, iContext);
  theResult.mSummary = SummarizeClonality(ioModel, iSettings);
  WriteSummaryFile(theFile, ioModel, theResult.mSummary);
  theFiles.Close(theResult.mFileName);
  theFiles.Commit();
  return theResult;
}
