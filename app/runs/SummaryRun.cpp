/*
 * Computes the clonality summary and writes it as a result file or as a piece. The two RunSummary
 * overloads differ in the data store alone: each wraps its opening and its calculation in
 * callables and passes them to RunSummaryWith, which names, opens and commits the files. In a
 * piece the table's rows travel as a tally, and the merge writes them from the sum; in a whole run
 * WriteSummaryFile writes the finished file at once.
 */
#include "runs/SummaryRun.h"

#include <functional>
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

// The run on either store: iSummarize computes the summary for the
// settings given, iOpening writes the file's opening. A piece writes the
// file's head and the rows' tallies into one piece file.
SummaryRunResult RunSummaryWith(const RunContext& iContext, const ResultFileOpening& iOpening,
                                const std::function<ClonalitySummary(const SummarySettings&)>& iSummarize,
                                SummarySettings iSettings) {
  ReportStage(iContext, "Initialising output files");
  SummaryRunResult theResult;
  if (iContext.mPiece) {
    PieceFiles theFiles(iContext, *iContext.mPiece);
    std::ofstream& theFile = theFiles.Open("summary", kSummaryFileSuffix, false);
    ReportStage(iContext, "Calculating the summary");
    // Narrows the run's own copy of the settings to the piece's replicates; a whole run passes on
    // the range it was given.
    iSettings.mFirstReplicate = iContext.mPiece->mFirst;
    iSettings.mLastReplicate = iContext.mPiece->mLast;
    theResult.mSummary = iSummarize(iSettings);
    // Written after the calculation because the head is made from the summary too.
    WriteSummaryHead(theFile, iOpening, theResult.mSummary);
    // Only the head has been written at this point, so the position is its size and the text of
    // the piece ends there.
    const long long theHeadSize = static_cast<long long>(theFile.tellp());
    std::ostringstream theTally;
    WriteSummaryTally(theTally, theResult.mSummary);
    theResult.mFileName = theFiles.Commit({theHeadSize}, theTally.str());
    return theResult;
  }
  theResult.mFileName = yarl::FormOutputName(iContext.mOutputBase, kSummaryFileSuffix, false);
  ResultFiles theFiles(iContext.mDataPath, iContext.mIsStaged);
  theFiles.Refuse(theResult.mFileName);
  std::ofstream& theFile = theFiles.Open(theResult.mFileName);
  ReportStage(iContext, "Calculating the summary");
  theResult.mSummary = iSummarize(iSettings);
  WriteSummaryFile(theFile, iOpening, theResult.mSummary);
  theFiles.Close(theResult.mFileName);
  theFiles.Commit();
  return theResult;
}

}  // namespace

SummaryRunResult RunSummary(TessarinModel& ioModel, const RunContext& iContext, const SummarySettings& iSettings) {
  // Both lambdas capture by reference, which holds because RunSummaryWith calls them before it
  // returns.
  const auto theOpening = [&](std::ostream& ioStream) { ioModel.InitSummaryFile(ioStream); };
  const auto theSummarize = [&](const SummarySettings& iRun) {
    // Seeded right before the calculation, so nothing done earlier with the model shifts the
    // random numbers of a run with a seed.
    SeedRun(ioModel, iContext);
    return SummarizeClonality(ioModel, iRun);
  };
  return RunSummaryWith(iContext, theOpening, theSummarize, iSettings);
}

SummaryRunResult RunSummary(const PackedGenotypes& iData, const PackedRunSettings& iDataSettings,
                            yarl::ProgressObserver* iProgress, const RunContext& iContext,
                            const SummarySettings& iSettings) {
  const auto theOpening = [&](std::ostream& oStream) {
    WritePackedFileOpening(oStream, "Clonality Summary:", iData, iDataSettings);
  };
  const auto theSummarize = [&](const SummarySettings& iRun) {
    // The generator is made anew at each call, so a given seed starts each calculation from the
    // same state. Without a seed it keeps the state it was constructed with, and pieces then share
    // no common start.
    yarl::RandomService theRng;
    if (iContext.mSeed) theRng.SetSeed(*iContext.mSeed);
    return SummarizePackedClonality(iData, iDataSettings, iRun, theRng, iProgress);
  };
  return RunSummaryWith(iContext, theOpening, theSummarize, iSettings);
}
