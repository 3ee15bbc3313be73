#include "runs/MsnRun.h"

#include "FilePaths.h"
#include "figures/NetworkFigure.h"
#include "runs/OutputFiles.h"

MsnRunResult RunMsn(const TessarinModel& iModel, const RunContext& iContext, const MsnRunSettings& iSettings) {
  ReportStage(iContext, "Initialising output files");
  MsnRunResult theResult;
  theResult.mGraphmlName = yarl::FormOutputName(iContext.mOutputBase, ".msn.graphml", false);
  theResult.mSvgName = yarl::FormOutputName(iContext.mOutputBase, ".msn.svg", false);
  ResultFiles theFiles(iContext.mDataPath, iContext.mIsStaged);
  theFiles.Refuse(theResult.mGraphmlName);
  theFiles.Refuse(theResult.mSvgName);
  ReportStage(iContext, "Calculating the network");
  theResult.mNetwork = BuildGenotypeNetwork(iModel, iSettings.mDistance, iSettings.mLineageOfRow);
  const std::string theSvg = DrawNetworkSvg(theResult.mNetwork, iSettings.mPopNames, iContext.mSeed.value_or(1));
  WriteGraphml(theFiles.Open(theResult.mGraphmlName), theResult.mNetwork, iSettings.mIsolateNames,
               iSettings.mPopNames);
  theFiles.Close(theResult.mGraphmlName);
  theFiles.Open(theResult.mSvgName) << theSvg;
  theFiles.Close(theResult.mSvgName);
  theFiles.Commit();
  return theResult;
}
