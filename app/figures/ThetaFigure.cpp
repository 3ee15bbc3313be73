/*
 * Passes the replicates, observed value and P value of a theta file to the shared histogram
 * drawing, and returns an empty list without writing when CanDrawHistogram turns them down.
 */
#include "figures/ThetaFigure.h"

#include "figures/FigureData.h"
#include "figures/HistogramFigure.h"

FigureFileList WriteThetaFigure(const std::string& iThetaFile, const std::string& iBaseName,
                                const std::string& iSubtitle, ResultFiles& ioFiles) {
  std::ifstream theFile;
  OpenResultFile(theFile, iThetaFile);
  const ThetaData theTheta = ReadTheta(theFile);
  const HistogramFigure theFigure{"Theta", theTheta.mReplicates, theTheta.mObserved, theTheta.mPValue, iSubtitle};
  if (!CanDrawHistogram(theFigure)) return {};
  return WriteFigures({{"theta", iBaseName + ".theta.svg", DrawHistogram(theFigure)}}, ioFiles);
}
