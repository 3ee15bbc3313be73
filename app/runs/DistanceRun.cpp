/*
 * Computes one distance matrix and writes it in PHYLIP form. Each RunDistance passes
 * WriteDistanceRun a function that picks between isolates and populations for its own store. The
 * naming, checking, writing and committing of the file are thus shared, and the matrix is computed
 * only once the output name has been accepted.
 */
#include "runs/DistanceRun.h"

#include <functional>

#include "FilePaths.h"
#include "runs/OutputFiles.h"
#include "snp/PackedDistances.h"

namespace {

// Computes the matrix iCompute gives and writes it: the file written only
// when the whole run has succeeded, never over one the user keeps.
DistanceRunResult WriteDistanceRun(const RunContext& iContext, const DistanceRunSettings& iSettings,
                                   const std::function<DistanceMatrix()>& iCompute) {
  ReportStage(iContext, "Initialising output files");
  DistanceRunResult theResult;
  // The method's keyword is part of the name, so matrices of different methods on the same data go
  // to different files.
  const std::string theSuffix = std::string(".") + MethodKeyword(iSettings.mDistance.mMethod) + ".dist";
  theResult.mFileName = yarl::FormOutputName(iContext.mOutputBase, theSuffix.c_str(), false);
  ResultFiles theFiles(iContext.mDataPath, iContext.mIsStaged);
  theFiles.Refuse(theResult.mFileName);
  ReportStage(iContext, "Calculating distances");
  const DistanceMatrix theMatrix = iCompute();
  // The names must be of the units iCompute compares: populations when mBetweenPopulations is set,
  // else isolates.
  WritePhylip(theFiles.Open(theResult.mFileName), theMatrix, iSettings.mNames);
  theFiles.Close(theResult.mFileName);
  theFiles.Commit();
  theResult.mNumUnits = theMatrix.mSize;
  theResult.mNumUndefined = theMatrix.NumUndefined();
  return theResult;
}

}  // namespace

DistanceRunResult RunDistance(const TessarinModel& iModel, const RunContext& iContext,
                              const DistanceRunSettings& iSettings) {
  return WriteDistanceRun(iContext, iSettings, [&] {
    return iSettings.mBetweenPopulations ? PopulationDistances(iModel, iSettings.mDistance.mMethod)
                                         : IsolateDistances(iModel, iSettings.mDistance);
  });
}

DistanceRunResult RunDistance(const PackedGenotypes& iData, const Partition& iPops, unsigned int iNumJobs,
                              const RunContext& iContext, const DistanceRunSettings& iSettings) {
  return WriteDistanceRun(iContext, iSettings, [&] {
    // Only the method is taken from mDistance here, and iNumJobs matters only between isolates.
    return iSettings.mBetweenPopulations ? PackedPopulationDistances(iData, iPops, iSettings.mDistance.mMethod)
                                         : PackedIsolateDistances(iData, iSettings.mDistance.mMethod, iNumJobs);
  });
}
