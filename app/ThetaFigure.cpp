/*
 * Reads the replicates, observed value and P value back from a theta results file and draws them
 * as a histogram, returning the figure's name, or an empty list with nothing written when no
 * histogram can be drawn.
 */
#include "ThetaFigure.h"

#include "FigureData.h"
#include "FigureFile.h"
#include "HistogramFigure.h"

std::vector<std::string> WriteThetaFigure(const std::string& iThetaFile, const std::string& iBaseName,
                                          const std::string& iSubtitle) {
  std::ifstream theFile;
  OpenResultFile(theFile, iThetaFile);
  const ThetaData theTheta = ReadTheta(theFile);
  const HistogramFigure theFigure{"Theta", theTheta.mReplicates, theTheta.mObserved, theTheta.mPValue, iSubtitle};
  if (!CanDrawHistogram(theFigure)) return {};
  const std::string theName = iBaseName + ".theta.svg";
  WriteFigureFile(theName, DrawHistogram(theFigure));
  return {theName};
}
