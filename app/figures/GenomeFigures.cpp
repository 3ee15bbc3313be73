/*
 * Turns result files already on disk into SVG documents in memory, then hands them to WriteFigures
 * together. Each helper returns an empty list when its data cannot be drawn, so that figure is
 * left out without an error. The windows figure comes before the samples figure in the returned
 * list.
 */
#include "figures/GenomeFigures.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "figures/FigureData.h"
#include "figures/HistogramFigure.h"
#include "figures/WindowsFigure.h"

namespace {

// rBarD along the genome: chromosomes in the order of their first window,
// each as wide as its last window reaches.
std::vector<FigureDocument> DrawWindowsFile(const std::string& iWindowsFile, const std::string& iSubtitle) {
  std::ifstream theFile;
  OpenResultFile(theFile, iWindowsFile);
  std::vector<std::string> theChroms;
  std::vector<double> theLengths;
  std::vector<WindowPoint> thePoints;
  for (const WindowRow& theRow : ReadWindows(theFile)) {
    // The index of the chromosome's name; it equals theChroms.size() when the name is new, and the
    // entries added below then make it valid in both vectors.
    const auto theChrom = static_cast<std::size_t>(std::find(theChroms.begin(), theChroms.end(), theRow.mChrom) -
                                                   theChroms.begin());
    if (theChrom == theChroms.size()) {
      theChroms.push_back(theRow.mChrom);
      theLengths.push_back(0.0);
    }
    // The maximum keeps the length right even if rows are not sorted by their end.
    theLengths[theChrom] = std::max(theLengths[theChrom], static_cast<double>(theRow.mEnd));
    // Each point sits at the middle of its window: 1 to 1000 gives 500.5. The flag includes P =
    // 0.05 itself, and a NaN P value compares false.
    thePoints.push_back({theChrom, 0.5 * static_cast<double>(theRow.mStart + theRow.mEnd), theRow.mRBarD,
                         theRow.mRBarDP <= 0.05});
  }
  if (!CanDrawWindows(thePoints)) return {};
  return {{"windows", iWindowsFile + ".svg", DrawWindows(thePoints, theChroms, theLengths, iSubtitle)}};
}

std::vector<FigureDocument> DrawSamplesFile(const std::string& iStatsFile, const std::string& iSamplesFile,
                                            const std::string& iSubtitle) {
  std::ifstream theStatsFile;
  OpenResultFile(theStatsFile, iStatsFile);
  const DiversityStatsData theStats = ReadDiversityStats(theStatsFile);
  std::ifstream theSamplesFile;
  OpenResultFile(theSamplesFile, iSamplesFile);
  HistogramFigure theFigure;
  theFigure.mStatistic = "rBarD";
  theFigure.mReplicates = ReadSampledRBarD(theSamplesFile);
  // The marked line is the observed value from the statistics file, not a summary of the samples.
  theFigure.mObserved = theStats.mObserved[theStats.Column("rBarD")];
  // Completes the title, as in "rBarD over 500 sampled sets of loci", and labels the y axis.
  theFigure.mDatasets = "sampled sets of loci";
  theFigure.mShowsPValue = false;
  theFigure.mSubtitle = iSubtitle;
  if (!std::isfinite(theFigure.mObserved) || !CanDrawHistogram(theFigure)) return {};
  return {{"samples", iSamplesFile + ".svg", DrawHistogram(theFigure)}};
}

}  // namespace

FigureFileList WriteGenomeFigures(const std::string& iStatsFile, const std::string& iWindowsFile,
                                  const std::string& iSamplesFile, const std::string& iSubtitle, ResultFiles& ioFiles) {
  // Everything is read and drawn before the first figure is written.
  std::vector<FigureDocument> theFigures;
  // The statistics file is opened only for the samples figure, so iStatsFile is not read when
  // iSamplesFile is empty.
  if (!iWindowsFile.empty()) theFigures = DrawWindowsFile(iWindowsFile, iSubtitle);
  if (!iSamplesFile.empty()) {
    for (FigureDocument& theFigure : DrawSamplesFile(iStatsFile, iSamplesFile, iSubtitle)) {
      theFigures.push_back(std::move(theFigure));
    }
  }
  return WriteFigures(theFigures, ioFiles);
}
