#include "runs/SummaryRun.h"

#include <sstream>

#include "Assert.h"
#include "FilePaths.h"
#include "RandomService.h"
#include "runs/OutputFiles.h"
#include "clonality/SummaryTable.h"
#include "clonality/SummaryTally.h"
#include "runs/PieceFiles.h"
#include "snp/PackedSummary.h"

namespace {

const char* const kSummaryFileSuffix = ".summary";

// A piece of the run: the file's head and the rows' tallies, gathered into one piece file.
SummaryRunResult RunSummaryPiece(TessarinModel& ioModel, const RunContext& iContext, SummarySettings iSettings) {
  ReportStage(iContext, "Initialising output files");
  PieceFiles theFiles(iContext, *iContext.mPiece);
  std::ofstream& theFile = theFiles.Open("summary", kSummaryFileSuffix, false);

  ReportStage(iContext, "Calculating the summary");
  SeedRun(ioModel, iContext);
  iSettings.mFirstReplicate = iContext.mPiece->mFirst;
  iSettings.mLastReplicate = iContext.mPiece->mLast;
  SummaryRunResult theResult;
  theResult.mSummary = SummarizeClonality(ioModel, iSettings);
  WriteSummaryHead(theFile, ioModel, theResult.mSummary);
  const long long theHeadSize = static_cast<long long>(theFile.tellp());
  std::ostringstream theTally;
  WriteSummaryTally(theTally, theResult.mSummary);
  theResult.mFileName = theFiles.Commit({theHeadSize}, theTally.str());
  return theResult;
}

}  // namespace

SummaryRunResult RunSummary(TessarinModel& ioModel, const RunContext& iContext, const SummarySettings& iSettings) {
  if (iContext.mPiece) return RunSummaryPiece(ioModel, iContext, iSettings);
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

SummaryRunResult RunSummary(const PackedGenotypes& iData, const PackedRunSettings& iDataSettings,
                            yarl::ProgressObserver* iProgress, const RunContext& iContext,
                            const SummarySettings& iSettings) {
  YARL_ASSERT(!iContext.mPiece);
  ReportStage(iContext, "Initialising output files");
  SummaryRunResult theResult;
  theResult.mFileName = yarl::FormOutputName(iContext.mOutputBase, kSummaryFileSuffix, false);
  ResultFiles theFiles(iContext.mDataPath, iContext.mIsStaged);
  theFiles.Refuse(theResult.mFileName);
  std::ofstream& theFile = theFiles.Open(theResult.mFileName);

  ReportStage(iContext, "Calculating the summary");
  yarl::RandomService theRng;
  if (iContext.mSeed) theRng.SetSeed(*iContext.mSeed);
  theResult.mSummary = SummarizePackedClonality(iData, iDataSettings, iSettings, theRng, iProgress);
  WriteSummaryFile(
      theFile, [&](std::ostream& oStream) { WritePackedFileOpening(oStream, "Clonality Summary:", iData, iDataSettings); },
      theResult.mSummary);
  theFiles.Close(theResult.mFileName);
  theFiles.Commit();
  return theResult;
}
