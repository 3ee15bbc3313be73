// The histogram of a statistic over the randomised datasets, with the
// observed value marked by a labelled vertical line: the picture of a
// randomisation test. Shared by the diversity and the theta figures.
#pragma once

#include <string>
#include <vector>

struct HistogramFigure {
  std::string mStatistic;           // the statistic's name, the x axis title
  std::vector<double> mReplicates;  // the randomised values; NaN ones are left out
  double mObserved = 0.0;           // finite
  std::string mPValue;              // as the result file writes it ("0.01", "< 0.001")
  std::string mSubtitle;            // the data file and the settings
  std::string mDatasets = "randomised datasets";  // what the values come from
  bool mShowsPValue = true;         // the title ends with the P value
};

// The SVG document of the histogram; at least one replicate must be finite.
std::string DrawHistogram(const HistogramFigure& iFigure);

// True when the histogram can be drawn: a finite observed value and at
// least one finite replicate.
bool CanDrawHistogram(const HistogramFigure& iFigure);
