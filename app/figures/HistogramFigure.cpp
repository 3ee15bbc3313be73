#include "figures/HistogramFigure.h"

#include <plstream.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>

#include "Assert.h"
#include "figures/FigureData.h"
#include "figures/FigurePage.h"

namespace {

constexpr int kWidth = 800;  // points; every histogram has the same page
constexpr int kHeight = 600;
constexpr int kMinBins = 5;
constexpr int kMaxBins = 30;
constexpr double kHeadroom = 1.18;  // room above the highest bar for the observed value's label

// Equal bins over the range of the replicates, their number the square root
// of the number of replicates, within kMinBins and kMaxBins; the last bin
// holds its upper edge. Replicates that are all equal fill one bin around it.
struct Bins {
  double mLow = 0.0;
  double mWidth = 1.0;
  std::vector<int> mCounts;
};

Bins CountBins(const std::vector<double>& iValues) {
  const auto [theMin, theMax] = std::minmax_element(iValues.begin(), iValues.end());
  Bins theBins;
  if (*theMin == *theMax) {
    theBins.mWidth = *theMin != 0.0 ? 0.1 * std::fabs(*theMin) : 0.1;
    theBins.mLow = *theMin - 0.5 * theBins.mWidth;
    theBins.mCounts.assign(1, static_cast<int>(iValues.size()));
    return theBins;
  }
  const int theNumBins =
      std::clamp(static_cast<int>(std::lround(std::sqrt(static_cast<double>(iValues.size())))), kMinBins, kMaxBins);
  theBins.mLow = *theMin;
  theBins.mWidth = (*theMax - *theMin) / theNumBins;
  theBins.mCounts.assign(static_cast<std::size_t>(theNumBins), 0);
  for (const double theValue : iValues) {
    const auto theBin = static_cast<int>(std::floor((theValue - theBins.mLow) / theBins.mWidth));
    ++theBins.mCounts[static_cast<std::size_t>(std::clamp(theBin, 0, theNumBins - 1))];
  }
  return theBins;
}

std::vector<double> FiniteValues(const std::vector<double>& iValues) {
  std::vector<double> theFinite;
  std::copy_if(iValues.begin(), iValues.end(), std::back_inserter(theFinite),
               [](double v) { return std::isfinite(v); });
  return theFinite;
}

// "P = 0.03", or "P < 0.001" for a bound.
std::string PText(const std::string& iPValue) {
  bool isBound = false;
  const double theValue = ReadResultNumber(iPValue, &isBound);
  if (!std::isfinite(theValue)) return "P not defined";
  return std::string(isBound ? "P < " : "P = ") + FigureNumber(theValue);
}

}  // namespace

bool CanDrawHistogram(const HistogramFigure& iFigure) {
  return std::isfinite(iFigure.mObserved) && !FiniteValues(iFigure.mReplicates).empty();
}

std::string DrawHistogram(const HistogramFigure& iFigure) {
  YARL_ASSERT(CanDrawHistogram(iFigure));
  const std::vector<double> theValues = FiniteValues(iFigure.mReplicates);
  const Bins theBins = CountBins(theValues);
  const double theHigh = theBins.mLow + theBins.mWidth * static_cast<double>(theBins.mCounts.size());

  // The x axis holds the bins and the observed value, clear of the frame.
  const double theLeft = std::min(theBins.mLow, iFigure.mObserved);
  const double theRight = std::max(theHigh, iFigure.mObserved);
  const FigureAxis theX = DataAxis(theLeft, theRight, 6);
  const int theMaxCount = *std::max_element(theBins.mCounts.begin(), theBins.mCounts.end());
  FigureAxis theY = NiceAxis(0.0, kHeadroom * theMaxCount, 5);
  if (theY.mStep < 1.0) theY = {0.0, std::ceil(kHeadroom * theMaxCount), 1.0, 0};

  std::string theSubtitle = iFigure.mSubtitle;
  const std::size_t theNumLeftOut = iFigure.mReplicates.size() - theValues.size();
  if (theNumLeftOut > 0) theSubtitle += "; " + iFigure.mDatasets + " with N/A left out: " + std::to_string(theNumLeftOut);

  FigurePage thePage(kWidth, kHeight);
  plstream& thePls = thePage.Pls();
  std::string theTitle = iFigure.mStatistic + " over " + std::to_string(theValues.size()) + " " + iFigure.mDatasets;
  if (iFigure.mShowsPValue) theTitle += " (" + PText(iFigure.mPValue) + ")";
  thePage.Heading(theTitle, theSubtitle);
  std::string theYTitle = iFigure.mDatasets;
  theYTitle[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(theYTitle[0])));
  thePage.Axes(0.12, 0.96, 0.12, 0.84, theX, theY, iFigure.mStatistic, theYTitle);

  // One filled, outlined bar per bin that holds a replicate.
  for (std::size_t b = 0; b < theBins.mCounts.size(); ++b) {
    if (theBins.mCounts[b] == 0) continue;
    const double theFrom = theBins.mLow + theBins.mWidth * static_cast<double>(b);
    const double theTo = theFrom + theBins.mWidth;
    const double theCount = theBins.mCounts[b];
    PLFLT theXs[5] = {theFrom, theTo, theTo, theFrom, theFrom};
    PLFLT theYs[5] = {0.0, 0.0, theCount, theCount, 0.0};
    thePls.col0(kColour_Bar);
    thePls.fill(4, theXs, theYs);
    thePls.col0(kColour_Ink);
    thePls.line(5, theXs, theYs);
  }

  // The observed value: a vertical line across the plot, labelled on the side with room.
  PLFLT theLineX[2] = {iFigure.mObserved, iFigure.mObserved};
  PLFLT theLineY[2] = {theY.mMin, theY.mMax};
  thePls.col0(kColour_Observed);
  thePls.width(2.5);
  thePls.line(2, theLineX, theLineY);
  thePls.width(1.0);
  const bool isOnRight = iFigure.mObserved > 0.5 * (theX.mMin + theX.mMax);
  const double theGap = 0.012 * (theX.mMax - theX.mMin) * (isOnRight ? -1.0 : 1.0);
  const std::string theLabel = "Observed " + FigureNumber(iFigure.mObserved, 6);
  thePls.ptex(iFigure.mObserved + theGap, theY.mMin + 0.94 * (theY.mMax - theY.mMin), 1.0, 0.0, isOnRight ? 1.0 : 0.0,
              PlotText(theLabel).c_str());
  return thePage.Finish();
}
