#include "runs/AmovaRun.h"

#include "FilePaths.h"
#include "distance/AmovaReport.h"
#include "runs/OutputFiles.h"

AmovaRunResult RunAmova(TessarinModel& ioModel, const RunContext& iContext, const AmovaRunSettings& iSettings) {
  ReportStage(iContext, "Initialising output files");
  AmovaRunResult theResult;
  theResult.mFileName = yarl::FormOutputName(iContext.mOutputBase, ".amova", false);
  CheckAmovaDesign(iSettings.mDesign);
  ResultFiles theFiles(iContext.mDataPath, iContext.mIsStaged);
  theFiles.Refuse(theResult.mFileName);
  ReportStage(iContext, "Calculating the AMOVA");
  SeedRun(ioModel, iContext);
  const DistanceMatrix theDistances = IsolateDistances(ioModel, DistanceSettings{DistanceMethod::kDiss, {}});
  theResult.mAmova = CalcAmova(theDistances, iSettings.mDesign, iSettings.mNumRandomizations, ioModel.Rng(),
                               ioModel.GetNumJobs(), ioModel.GetProgress());
  WriteAmovaFile(theFiles.Open(theResult.mFileName), ioModel, iSettings.mDesignNote, theResult.mAmova);
  theFiles.Close(theResult.mFileName);
  theFiles.Commit();
  return theResult;
}
