#include "runs/MsnRun.h"

#include <functional>

#include "FilePaths.h"
#include "figures/NetworkFigure.h"
#include "runs/OutputFiles.h"
#include "snp/PackedDistances.h"
#include "snp/PackedGenotypeNumbers.h"

namespace {

// Builds the network iBuild gives and writes it with its drawing, the files
// written only when the whole run has succeeded.
MsnRunResult WriteMsnRun(const RunContext& iContext, const MsnRunSettings& iSettings,
                         const std::function<GenotypeNetwork()>& iBuild) {
  ReportStage(iContext, "Initialising output files");
  MsnRunResult theResult;
  theResult.mGraphmlName = yarl::FormOutputName(iContext.mOutputBase, ".msn.graphml", false);
  theResult.mSvgName = yarl::FormOutputName(iContext.mOutputBase, ".msn.svg", false);
  ResultFiles theFiles(iContext.mDataPath, iContext.mIsStaged);
  theFiles.Refuse(theResult.mGraphmlName);
  theFiles.Refuse(theResult.mSvgName);
  ReportStage(iContext, "Calculating the network");
  theResult.mNetwork = iBuild();
  const std::string theSvg = DrawNetworkSvg(theResult.mNetwork, iSettings.mPopNames, iContext.mSeed.value_or(1));
  WriteGraphml(theFiles.Open(theResult.mGraphmlName), theResult.mNetwork, iSettings.mIsolateNames,
               iSettings.mPopNames);
  theFiles.Close(theResult.mGraphmlName);
  theFiles.Open(theResult.mSvgName) << theSvg;
  theFiles.Close(theResult.mSvgName);
  theFiles.Commit();
  return theResult;
}

}  // namespace

MsnRunResult RunMsn(const TessarinModel& iModel, const RunContext& iContext, const MsnRunSettings& iSettings) {
  return WriteMsnRun(iContext, iSettings, [&] { return BuildGenotypeNetwork(iModel, iSettings.mDistance); });
}

MsnRunResult RunMsn(const PackedGenotypes& iData, const Partition& iPops, unsigned int iNumJobs,
                    const RunContext& iContext, const MsnRunSettings& iSettings) {
  return WriteMsnRun(iContext, iSettings, [&] {
    // The distances of every pair, of which those between the genotypes' first rows are kept.
    const auto theDistances = [&](const std::vector<unsigned int>& iRows) {
      const DistanceMatrix theAll = PackedIsolateDistances(iData, iSettings.mDistance.mMethod, iNumJobs);
      DistanceMatrix theKept;
      theKept.mSize = iRows.size();
      theKept.mValues.reserve(iRows.size() * iRows.size());
      for (const unsigned int i : iRows) {
        for (const unsigned int j : iRows) theKept.mValues.push_back(theAll.At(i, j));
      }
      return theKept;
    };
    return BuildGenotypeNetwork(PackedGenotypeOfRows(iData), iPops, theDistances);
  });
}
