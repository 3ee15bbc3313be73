/*
 * Runs the diversity statistics on packed SNP data, with pairs, NEXUS, windows and samplings on
 * request. RunSnpDiversity sets the number of randomizations and then either writes the result
 * files itself or, when the context holds a piece request, leaves the work to
 * RunSnpDiversityPiece, which writes the same kinds of text, except NEXUS, into one piece file.
 * The statistics, the windows and the samplings each draw from a generator of their own made by
 * SeededRng. Files appear under their names by a single Commit at the end, after all the
 * calculations.
 */
#include "runs/SnpDiversityRun.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "FilePaths.h"
#include "snp/PackedStats.h"
#include "runs/OutputFiles.h"
#include "runs/PieceFiles.h"
#include "session/TessarinApp.h"

namespace {

// A generator at the run's seed (or the clock's, without one).
yarl::RandomService SeededRng(const RunContext& iContext) {
  yarl::RandomService theRng;
  if (iContext.mSeed) theRng.SetSeed(*iContext.mSeed);
  return theRng;
}

// A piece of the run: the same files' texts gathered into one piece file,
// holding the replicates of the statistics and the sampled sets the piece
// asks for, or its windows.
RunResult RunSnpDiversityPiece(const PackedGenotypes& iData, const PackedRunSettings& iSettings,
                               const RunContext& iContext, const SnpDiversitySettings& iRun,
                               yarl::ProgressObserver* iProgress, std::ostream& ioNotes) {
  const PieceRequest& theRequest = *iContext.mPiece;
  ReportStage(iContext, "Initialising output files");
  PieceFiles theFiles(iContext, theRequest);
  std::ostringstream theConsole;
  ReportStage(iContext, "Calculating stats");
  DiversityPiece thePiece;
  thePiece.mFirst = theRequest.mFirst;
  // One range of replicates serves both the statistics and the samplings, whose totals may differ,
  // so each caps it at its own. A request for 51 to 100 in a run of 80 randomizations covers 51 to
  // 80 here; with 40 it becomes 51 to 40, which is empty.
  thePiece.mLast = std::min(theRequest.mLast, iRun.mNumRandomizations);
  yarl::RandomService theRng = SeededRng(iContext);
  std::ofstream& theStats = theFiles.Open("stats", kStatFileSuffix, false);
  PackedDiversityFiles theExtra;
  // The pointer stays null unless pairs were asked for, which is how the calculation learns
  // whether to write them.
  if (iRun.mDoPairwise) theExtra.mPairs = &theFiles.Open("pairs", kPairFileSuffix, false);
  CalcPackedDiversity(iData, iSettings, theRng, iProgress, theConsole, ioNotes, theStats, &thePiece, theExtra);
  // The sizes must follow the order of the Open calls, that is statistics, pairs, windows,
  // samples, because Commit matches them to the texts by index and asserts that the counts agree.
  // A new kind of text needs its Open and its size added at the same place in that order.
  std::vector<long long> theHeadSizes = {thePiece.mHeadSizes[0]};
  if (iRun.mDoPairwise) theHeadSizes.push_back(thePiece.mHeadSizes[1]);
  if (iRun.mWindows.mSize > 0) {
    RowRange theRange{theRequest.mFirstWindow, theRequest.mLastWindow};
    // A fresh generator, so with a seed the windows get the same random numbers whatever the
    // statistics drew before them, and the same in each piece as in the whole run.
    yarl::RandomService theWindowRng = SeededRng(iContext);
    WritePackedWindows(iData, iSettings, iRun.mWindows, theWindowRng, iProgress,
                       theFiles.Open("windows", kWindowsFileSuffix, false), &theRange);
    // WritePackedWindows sets the head size through the pointer to theRange, so it can be read
    // only after the call.
    theHeadSizes.push_back(theRange.mHeadSize);
  }
  if (iRun.mNumSamplings > 0) {
    // Capped by the number of samplings, not of randomizations: a request for 51 to 100 with 60
    // samplings covers 51 to 60.
    RowRange theRange{theRequest.mFirst, std::min(theRequest.mLast, iRun.mNumSamplings)};
    yarl::RandomService theSamplingRng = SeededRng(iContext);
    WritePackedSamplings(iData, iSettings, iRun.mSampleLoci, iRun.mNumSamplings, theSamplingRng, iProgress,
                         theFiles.Open("samples", kSamplesFileSuffix, false), &theRange);
    theHeadSizes.push_back(theRange.mHeadSize);
  }
  // The tally comes from the statistics alone; windows and samplings add their texts to the piece
  // but nothing to the tally.
  std::ostringstream theTally;
  thePiece.mTally.Write(theTally);
  RunResult theResult;
  theResult.mFiles.emplace_back("piece", theFiles.Commit(theHeadSizes, theTally.str()));
  return theResult;
}

}  // namespace

RunResult RunSnpDiversity(const PackedGenotypes& iData, PackedRunSettings iSettings, const RunContext& iContext,
                          const SnpDiversitySettings& iRun, yarl::ProgressObserver* iProgress, std::ostream& ioNotes) {
  // iSettings is the function's own copy, so the caller's settings do not change. It is set before
  // the branch, so that a piece and a whole run calculate with the same total.
  iSettings.mNumRandomizations = iRun.mNumRandomizations;
  if (iContext.mPiece) return RunSnpDiversityPiece(iData, iSettings, iContext, iRun, iProgress, ioNotes);
  ReportStage(iContext, "Initialising output files");
  const std::string theStatsName = yarl::FormOutputName(iContext.mOutputBase, kStatFileSuffix, false);
  const std::string theWindowsName = yarl::FormOutputName(iContext.mOutputBase, kWindowsFileSuffix, false);
  const std::string theSamplesName = yarl::FormOutputName(iContext.mOutputBase, kSamplesFileSuffix, false);
  const std::string thePaupName = yarl::FormOutputName(iContext.mOutputBase, kPaupFileSuffix, false);
  const std::string thePairsName = yarl::FormOutputName(iContext.mOutputBase, kPairFileSuffix, false);
  const bool isWindowed = iRun.mWindows.mSize > 0;
  const bool isSampled = iRun.mNumSamplings > 0;
  ResultFiles theFiles(iContext.mDataPath, iContext.mIsStaged);
  // The names of all requested files go through Refuse before the first one is opened and before
  // the long calculation starts.
  theFiles.Refuse(theStatsName);
  if (iRun.mDoPaup) theFiles.Refuse(thePaupName);
  if (iRun.mDoPairwise) theFiles.Refuse(thePairsName);
  if (isWindowed) theFiles.Refuse(theWindowsName);
  if (isSampled) theFiles.Refuse(theSamplesName);

  ReportStage(iContext, "Calculating stats");
  RunResult theResult;
  std::ostringstream theConsole;  // the session's lines; the command line shows progress its own way
  yarl::RandomService theRng = SeededRng(iContext);
  std::ofstream& theStats = theFiles.Open(theStatsName);
  PackedDiversityFiles theExtra;
  theExtra.mDataName = iContext.mDataPath;
  // As in a piece, a stream left null means that file is not written. Both streams must stay open
  // until CalcPackedDiversity returns, since it writes to them along with the statistics.
  if (iRun.mDoPaup) theExtra.mNexus = &theFiles.Open(thePaupName);
  if (iRun.mDoPairwise) theExtra.mPairs = &theFiles.Open(thePairsName);
  // The null stands where a piece run passes its DiversityPiece: the whole range is calculated,
  // and the observed statistics come back as the result.
  theResult.mStats =
      CalcPackedDiversity(iData, iSettings, theRng, iProgress, theConsole, ioNotes, theStats, nullptr, theExtra);
  theFiles.Close(theStatsName);
  theResult.mFiles.emplace_back("stats", theStatsName);
  if (iRun.mDoPaup) {
    theFiles.Close(thePaupName);
    theResult.mFiles.emplace_back("paup", thePaupName);
  }
  if (iRun.mDoPairwise) {
    theFiles.Close(thePairsName);
    theResult.mFiles.emplace_back("pairs", thePairsName);
  }
  if (isWindowed) {
    yarl::RandomService theWindowRng = SeededRng(iContext);
    WritePackedWindows(iData, iSettings, iRun.mWindows, theWindowRng, iProgress, theFiles.Open(theWindowsName));
    theFiles.Close(theWindowsName);
    theResult.mFiles.emplace_back("windows", theWindowsName);
  }
  if (isSampled) {
    // Seeded anew like the windows, so asking for windows or not does not change which sets of
    // loci a seeded run samples.
    yarl::RandomService theSamplingRng = SeededRng(iContext);
    WritePackedSamplings(iData, iSettings, iRun.mSampleLoci, iRun.mNumSamplings, theSamplingRng, iProgress,
                         theFiles.Open(theSamplesName));
    theFiles.Close(theSamplesName);
    theResult.mFiles.emplace_back("samples", theSamplesName);
  }
  // Reached only when all the requested files are written; an exception on the way leaves the
  // function before anything is committed.
  theFiles.Commit();
  return theResult;
}
