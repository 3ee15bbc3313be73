#include "runs/ThetaRun.h"

#include <sstream>

#include "runs/OutputFiles.h"
#include "runs/PieceFiles.h"
#include "data/StatFormat.h"
#include "runs/ThetaFileName.h"
#include "theta/ThetaTally.h"

const char* const kThetaTooFewPops = "Differentiation analysis requires 2 or more populations";

const char* ThetaRefusal(const TessarinModel& iModel) {
  return iModel.mPops.GetNumParts() < 2 ? kThetaTooFewPops : nullptr;
}

namespace {

// A piece of the run: the theta file's text and the piece's tally, gathered into one piece file.
ThetaRunResult RunThetaPiece(TessarinModel& ioModel, const RunContext& iContext, ThetaSettings& ioSettings) {
  PieceFiles theFiles(iContext, *iContext.mPiece);
  const std::string theSuffix = FormThetaFileSuffix(ioSettings.mSelection, ioSettings.mIsAll);
  std::ofstream& theThetaFile = theFiles.Open("theta", theSuffix.c_str(), true);
  SeedRun(ioModel, iContext);
  ThetaPiece thePiece;
  thePiece.mFirst = iContext.mPiece->mFirst;
  thePiece.mLast = iContext.mPiece->mLast;
  ThetaRunResult theResult;
  theResult.mTheta = ioModel.CalcThetaChoiceLoop(theThetaFile, ioSettings.mSelection, ioSettings.mNumRandomizations,
                                                 nullptr, &thePiece);
  theResult.mStats.push_back(ThetaSummary(thePiece.mTally, theThetaFile, false));
  std::ostringstream theTally;
  thePiece.mTally.Write(theTally);
  theResult.mFiles.emplace_back("piece", theFiles.Commit({thePiece.mHeadSize}, theTally.str()));
  return theResult;
}

}  // namespace

ThetaRunResult RunTheta(TessarinModel& ioModel, const RunContext& iContext, ThetaSettings iSettings) {
  if (iContext.mPiece) return RunThetaPiece(ioModel, iContext, iSettings);
  const std::string theFileName = FormThetaFileName(iContext.mOutputBase, iSettings.mSelection, iSettings.mIsAll);
  ResultFiles theFiles(iContext.mDataPath, iContext.mIsStaged);
  std::ofstream& theThetaFile = theFiles.Open(theFileName);
  SeedRun(ioModel, iContext);
  ThetaRunResult theResult;
  StatSummary theSummary;
  theSummary.mName = "theta";
  theResult.mTheta =
      ioModel.CalcThetaChoiceLoop(theThetaFile, iSettings.mSelection, iSettings.mNumRandomizations, &theSummary.mPValue);
  std::ostringstream theText;
  theText.copyfmt(theThetaFile);
  WriteStat(theText, theResult.mTheta);
  theSummary.mObserved = theText.str();
  theFiles.Commit();

  theResult.mStats.push_back(theSummary);
  theResult.mFiles.emplace_back("theta", theFileName);
  return theResult;
}
