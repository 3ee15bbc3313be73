#include "runs/DistanceRun.h"

#include "FilePaths.h"
#include "runs/OutputFiles.h"

DistanceRunResult RunDistance(const TessarinModel& iModel, const RunContext& iContext,
                              const DistanceRunSettings& iSettings) {
  ReportStage(iContext, "Initialising output files");
  DistanceRunResult theResult;
  const std::string theSuffix = std::string(".") + MethodKeyword(iSettings.mDistance.mMethod) + ".dist";
  theResult.mFileName = yarl::FormOutputName(iContext.mOutputBase, theSuffix.c_str(), false);
  ResultFiles theFiles(iContext.mDataPath, iContext.mIsStaged);
  theFiles.Refuse(theResult.mFileName);
  ReportStage(iContext, "Calculating distances");
  const DistanceMatrix theMatrix = iSettings.mBetweenPopulations
                                       ? PopulationDistances(iModel, iSettings.mDistance.mMethod)
                                       : IsolateDistances(iModel, iSettings.mDistance);
  WritePhylip(theFiles.Open(theResult.mFileName), theMatrix, iSettings.mNames);
  theFiles.Close(theResult.mFileName);
  theFiles.Commit();
  theResult.mNumUnits = theMatrix.mSize;
  theResult.mNumUndefined = theMatrix.NumUndefined();
  return theResult;
}
