#include "runs/AmovaRun.h"

#include <sstream>

#include "FilePaths.h"
#include "distance/AmovaReport.h"
#include "runs/OutputFiles.h"
#include "runs/PieceFiles.h"

namespace {

// A piece of the run: the file up to the Phi statistics and the piece's
// counts of permutations, gathered into one piece file.
AmovaRunResult RunAmovaPiece(TessarinModel& ioModel, const RunContext& iContext, const AmovaRunSettings& iSettings,
                             const DistanceMatrix& iDistances) {
  PieceFiles theFiles(iContext, *iContext.mPiece);
  std::ofstream& theFile = theFiles.Open("amova", kAmovaFileSuffix, false);
  const AmovaPiece thePiece{iContext.mPiece->mFirst, iContext.mPiece->mLast};
  AmovaRunResult theResult;
  theResult.mAmova = CalcAmova(iDistances, iSettings.mDesign, iSettings.mNumRandomizations, ioModel.Rng(),
                               ioModel.GetNumJobs(), ioModel.GetProgress(), &thePiece);
  WriteAmovaFileHead(theFile, ioModel, iSettings.mDesignNote, theResult.mAmova);
  const auto theHeadSize = static_cast<long long>(theFile.tellp());
  std::ostringstream theTally;
  WriteAmovaTally(theTally, theResult.mAmova);
  theResult.mFileName = theFiles.Commit({theHeadSize}, theTally.str());
  theResult.mIsPiece = true;
  return theResult;
}

}  // namespace

AmovaRunResult RunAmova(TessarinModel& ioModel, const RunContext& iContext, const AmovaRunSettings& iSettings) {
  ReportStage(iContext, "Initialising output files");
  CheckAmovaDesign(iSettings.mDesign);
  AmovaRunResult theResult;
  theResult.mFileName = yarl::FormOutputName(iContext.mOutputBase, kAmovaFileSuffix, false);
  ResultFiles theFiles(iContext.mDataPath, iContext.mIsStaged);
  if (!iContext.mPiece) theFiles.Refuse(theResult.mFileName);
  ReportStage(iContext, "Calculating the AMOVA");
  SeedRun(ioModel, iContext);
  const DistanceMatrix theDistances = IsolateDistances(ioModel, DistanceSettings{DistanceMethod::kDiss, {}});
  if (iContext.mPiece) return RunAmovaPiece(ioModel, iContext, iSettings, theDistances);
  theResult.mAmova = CalcAmova(theDistances, iSettings.mDesign, iSettings.mNumRandomizations, ioModel.Rng(),
                               ioModel.GetNumJobs(), ioModel.GetProgress());
  WriteAmovaFile(theFiles.Open(theResult.mFileName), ioModel, iSettings.mDesignNote, theResult.mAmova);
  theFiles.Close(theResult.mFileName);
  theFiles.Commit();
  return theResult;
}
