/*
 * Builds the minimum spanning network of the genotypes and writes it twice, as GraphML and as an
 * SVG drawing. The two RunMsn overloads differ only in the function they hand to WriteMsnRun,
 * which calls it once both output names have passed the check against the data file. The network
 * is then thinned to one tree if asked, labelled, drawn and written, and both files are committed
 * together at the end.
 */
#include "runs/MsnRun.h"

#include <functional>
#include <string>
#include <vector>

#include "FilePaths.h"
#include "figures/NetworkFigure.h"
#include "runs/OutputFiles.h"
#include "snp/PackedDistances.h"
#include "snp/PackedGenotypeNumbers.h"

namespace {

// The most isolates' names a genotype's label lists before "+N".
constexpr std::size_t kMaxLabelNames = 3;

// Gives one label per node, in node order: its number counted from 1, or the names of its
// isolates. With names, a genotype of five isolates A to E reads "A, B, C +2". The rows index
// mIsolateNames, so that list must cover them when names are asked for.
std::vector<std::string> NodeLabels(const GenotypeNetwork& iNetwork, const MsnRunSettings& iSettings) {
  std::vector<std::string> theLabels;
  for (std::size_t i = 0; i < iNetwork.mNodes.size(); ++i) {
    if (!iSettings.mIsLabelledByNames) {
      theLabels.push_back(std::to_string(i + 1));
      continue;
    }
    const std::vector<unsigned int>& theRows = iNetwork.mNodes[i].mRows;
    std::string theLabel;
    for (std::size_t k = 0; k < theRows.size() && k < kMaxLabelNames; ++k) {
      theLabel += (k == 0 ? "" : ", ") + iSettings.mIsolateNames[theRows[k]];
    }
    if (theRows.size() > kMaxLabelNames) theLabel += " +" + std::to_string(theRows.size() - kMaxLabelNames);
    theLabels.push_back(theLabel);
  }
  return theLabels;
}

// Builds the network iBuild gives and writes it with its drawing, the files
// written only when the whole run has succeeded.
MsnRunResult WriteMsnRun(const RunContext& iContext, const MsnRunSettings& iSettings,
                         const std::function<GenotypeNetwork()>& iBuild) {
  ReportStage(iContext, "Initialising output files");
  MsnRunResult theResult;
  theResult.mGraphmlName = yarl::FormOutputName(iContext.mOutputBase, ".msn.graphml", false);
  theResult.mSvgName = yarl::FormOutputName(iContext.mOutputBase, ".msn.svg", false);
  ResultFiles theFiles(iContext.mDataPath, iContext.mIsStaged);
  // Both names are checked before the calculation, so a clash with the data file is reported
  // without waiting for the network.
  theFiles.Refuse(theResult.mGraphmlName);
  theFiles.Refuse(theResult.mSvgName);
  ReportStage(iContext, "Calculating the network");
  theResult.mNetwork = iBuild();
  if (iSettings.mIsOneTree) {
    theResult.mNetwork.mEdges = OneSpanningTree(theResult.mNetwork.mEdges, theResult.mNetwork.mNodes.size());
  }
  NetworkDrawing theDrawing;
  std::string theFolder;
  std::string theFileName;
  yarl::SplitFolder(iContext.mDataPath, theFolder, theFileName);
  theDrawing.mSeed = iContext.mSeed.value_or(1);
  theDrawing.mTitle = "Minimum spanning " + std::string(iSettings.mIsOneTree ? "tree" : "network") + " of " +
                      theFileName + "; distance " + MethodKeyword(iSettings.mDistance.mMethod) + "; seed " +
                      std::to_string(theDrawing.mSeed);
  theDrawing.mPopNames = iSettings.mPopNames;
  theDrawing.mNodeLabels = NodeLabels(theResult.mNetwork, iSettings);
  // Drawn before the first file is opened, so a drawing that throws leaves no half-written result
  // even when files are written in place.
  const std::string theSvg = DrawNetworkSvg(theResult.mNetwork, theDrawing);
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
  return WriteMsnRun(iContext, iSettings,
                     [&] { return BuildGenotypeNetwork(iModel, iSettings.mDistance, iSettings.mLineageOfRow); });
}

MsnRunResult RunMsn(const PackedGenotypes& iData, const Partition& iPops, unsigned int iNumJobs,
                    const RunContext& iContext, const MsnRunSettings& iSettings) {
  return WriteMsnRun(iContext, iSettings, [&] {
    // The distances of every pair, of which those between the genotypes' first rows are kept.
    const auto theDistances = [&](const std::vector<unsigned int>& iRows) {
      // The matrix covers all pairs of isolates, so its memory grows with the square of their
      // number; it is freed once the wanted rows are copied out. Rows 0, 3 and 7 keep nine values,
      // in the order 0-0, 0-3, 0-7, 3-0 and so on.
      const DistanceMatrix theAll = PackedIsolateDistances(iData, iSettings.mDistance.mMethod, iNumJobs);
      DistanceMatrix theKept;
      theKept.mSize = iRows.size();
      theKept.mValues.reserve(iRows.size() * iRows.size());
      for (const unsigned int i : iRows) {
        for (const unsigned int j : iRows) theKept.mValues.push_back(theAll.At(i, j));
      }
      return theKept;
    };
    const bool isByLineage = !iSettings.mLineageOfRow.empty();
    return BuildGenotypeNetwork(isByLineage ? iSettings.mLineageOfRow : PackedGenotypeOfRows(iData), iPops,
                                theDistances);
  });
}
