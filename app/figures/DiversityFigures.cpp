/*
 * Reads a run's result files back and draws the figures their contents allow. Finished documents
 * are gathered in a list that is handed over for writing in one call at the end, so an error while
 * reading or drawing leaves no figure written by this code.
 */
#include "figures/DiversityFigures.h"

#include "figures/FigureData.h"
#include "figures/HistogramFigure.h"
#include "figures/PairsFigure.h"

namespace {

// The statistics tested by randomisation that get a histogram.
const char* const kTestedStatistics[] = {"IndAssoc", "rBarD", "rBarS"};

}  // namespace

FigureFileList WriteDiversityFigures(const std::string& iStatsFile, const std::string& iPairsFile,
                                     const std::string& iBaseName, const std::string& iSubtitle, ResultFiles& ioFiles) {
  // Everything is read and drawn before the first figure is written.
  std::vector<FigureDocument> theFigures;
  std::ifstream theStatsFile;
  OpenResultFile(theStatsFile, iStatsFile);
  const DiversityStatsData theStats = ReadDiversityStats(theStatsFile);
  // P values are present only after randomisations; without them there is no distribution to draw.
  if (!theStats.mPValues.empty()) {
    for (const char* theName : kTestedStatistics) {
      const std::size_t theColumn = theStats.Column(theName);
      // Column answers with the number of names when the statistic is absent, so this test must
      // come before the column is used as an index.
      if (theColumn == theStats.mNames.size()) continue;
      HistogramFigure theFigure{theName, {}, theStats.mObserved[theColumn], theStats.mPValues[theColumn], iSubtitle};
      // The reader has refused rows whose length differs from the header's, so the column exists
      // in every row.
      for (const std::vector<double>& theRow : theStats.mReplicates) theFigure.mReplicates.push_back(theRow[theColumn]);
      if (CanDrawHistogram(theFigure)) {
        theFigures.push_back({theName, iBaseName + "." + theName + ".svg", DrawHistogram(theFigure)});
      }
    }
  }
  if (!iPairsFile.empty()) {
    std::ifstream thePairsFile;
    OpenResultFile(thePairsFile, iPairsFile);
    const PairsData thePairs = ReadPairs(thePairsFile);
    if (CanDrawPairs(thePairs))
      theFigures.push_back({"pairs", iBaseName + ".pairs.svg", DrawPairs(thePairs, iSubtitle)});
  }
  return WriteFigures(theFigures, ioFiles);
}
