#include "runs/ThetaRun.h"

#include <sstream>

#include "runs/OutputFiles.h"
#include "data/StatFormat.h"
#include "runs/ThetaFileName.h"

const char* const kThetaTooFewPops = "Differentiation analysis requires 2 or more populations";

const char* ThetaRefusal(const TessarinModel& iModel) {
  return iModel.mPops.GetNumParts() < 2 ? kThetaTooFewPops : nullptr;
}

ThetaRunResult RunTheta(TessarinModel& ioModel, const RunContext& iContext, ThetaSettings iSettings) {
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
