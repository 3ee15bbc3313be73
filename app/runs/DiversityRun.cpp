/*
 * Opens the files of the diversity analysis, lets the model's CalcDiversity compute and write
 * them, and lists what was written. RunDiversity sends a run with a piece to RunDiversityPiece,
 * which gathers the same texts and a tally into one piece file. In both, the random numbers are
 * seeded just before CalcDiversity, and files that were not asked for are replaced by a stream
 * that is never opened.
 */
#include "runs/DiversityRun.h"

#include <sstream>

#include "FilePaths.h"
#include "diversity/DiversityTally.h"
#include "runs/OutputFiles.h"
#include "runs/PieceFiles.h"
#include "session/TessarinApp.h"

namespace {

// A piece of the run: the same files' texts, gathered into one piece file.
// The NEXUS file is not cut into pieces: its head names a log file after the
// run's own name, which differs from piece to piece.
RunResult RunDiversityPiece(TessarinModel& ioModel, const RunContext& iContext, const DiversitySettings& iSettings) {
  ReportStage(iContext, "Initialising output files");
  PieceFiles theFiles(iContext, *iContext.mPiece);
  std::ofstream& theStatsFile = theFiles.Open("stats", kStatFileSuffix, false);
  // Never opened, so anything written to it is dropped. It stands in for the NEXUS file and,
  // without mDoPairwise, for the pairs file too.
  std::ofstream theUnused;
  std::ofstream& thePairsFile = iSettings.mDoPairwise ? theFiles.Open("pairs", kPairFileSuffix, false) : theUnused;

  ReportStage(iContext, "Calculating stats");
  SeedRun(ioModel, iContext);
  DiversityPiece thePiece;
  thePiece.mFirst = iContext.mPiece->mFirst;
  thePiece.mLast = iContext.mPiece->mLast;
  RunResult theResult;
  // Besides writing the texts, this call fills thePiece with the head sizes and the tally, so both
  // may be read only afterwards.
  theResult.mStats = ioModel.CalcDiversity(iSettings.mDoPairwise, iSettings.mNumRandomizations, false, theStatsFile,
                                           thePairsFile, theUnused, &thePiece);

  // One size for each opened text, in the order of opening: statistics first, then pairs. Without
  // mDoPairwise the list has a single entry.
  std::vector<long long> theHeadSizes = {thePiece.mHeadSizes[0]};
  if (iSettings.mDoPairwise) theHeadSizes.push_back(thePiece.mHeadSizes[1]);
  std::ostringstream theTally;
  thePiece.mTally.Write(theTally);
  theResult.mFiles.emplace_back("piece", theFiles.Commit(theHeadSizes, theTally.str()));
  return theResult;
}

}  // namespace

RunResult RunDiversity(TessarinModel& ioModel, const RunContext& iContext, const DiversitySettings& iSettings) {
  if (iContext.mPiece) return RunDiversityPiece(ioModel, iContext, iSettings);
  ReportStage(iContext, "Initialising output files");
  const std::string theStatsName = yarl::FormOutputName(iContext.mOutputBase, kStatFileSuffix, false);
  const std::string thePaupName = yarl::FormOutputName(iContext.mOutputBase, kPaupFileSuffix, false);
  const std::string thePairsName = yarl::FormOutputName(iContext.mOutputBase, kPairFileSuffix, false);
  ResultFiles theFiles(iContext.mDataPath, iContext.mIsStaged);
  theFiles.Refuse(theStatsName);
  if (iSettings.mDoPaup) theFiles.Refuse(thePaupName);
  // All wanted names are checked before the first file is opened, so a clash on the last one
  // leaves none begun.
  if (iSettings.mDoPairwise) theFiles.Refuse(thePairsName);

  std::ofstream& theStatsFile = theFiles.Open(theStatsName);
  std::ofstream theUnused;
  std::ofstream& thePaupFile = iSettings.mDoPaup ? theFiles.Open(thePaupName) : theUnused;
  std::ofstream& thePairsFile = iSettings.mDoPairwise ? theFiles.Open(thePairsName) : theUnused;

  ReportStage(iContext, "Calculating stats");
  SeedRun(ioModel, iContext);
  RunResult theResult;
  theResult.mStats = ioModel.CalcDiversity(iSettings.mDoPairwise, iSettings.mNumRandomizations, iSettings.mDoPaup,
                                           theStatsFile, thePairsFile, thePaupFile);

  if (iSettings.mDoPairwise) theFiles.Close(thePairsName);
  theFiles.Close(theStatsName);
  if (iSettings.mDoPaup) theFiles.Close(thePaupName);
  // Comes after every opened file is closed; when staged, the results appear only now.
  theFiles.Commit();

  theResult.mFiles.emplace_back("stats", theStatsName);
  if (iSettings.mDoPaup) theResult.mFiles.emplace_back("paup", thePaupName);
  if (iSettings.mDoPairwise) theResult.mFiles.emplace_back("pairs", thePairsName);
  return theResult;
}

const char* DiversityRecodeAdvice(const TessarinModel& iModel) {
  return DiversityRecodeAdvice(iModel.GetPloidy() == kPloidy_Diploid);
}

const char* DiversityRecodeAdvice(bool iIsDiploid) {
  // Both texts are string literals: they stay valid for the whole program and must not be freed.
  return iIsDiploid ? "Recode your data so there are fewer diplotypes"
                    : "Recode your data so there are fewer alleles at each locus";
}
