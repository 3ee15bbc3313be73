/*
 * Turns a list of genotype distances into an SVG histogram with merge marks and an optional
 * threshold line. Non-finite distances are dropped first, the rest are counted into bins, and the
 * bins together with the threshold set the axes. Drawing then goes from the bars to the marks to
 * the line, so later parts lie over earlier ones. The check offered to callers uses the same
 * filter as the drawing, which is why it must hold first.
 */
#include "figures/ClonesFigure.h"

#include <plstream.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "Assert.h"
#include "figures/FigurePage.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kMinBins = 10;
constexpr int kMaxBins = 60;
constexpr double kHeadroom = 1.18;  // room above the highest bar for the threshold's label
constexpr double kTickShare = 0.07;  // the merge marks' height, a share of the y axis

std::vector<double> FiniteValues(const std::vector<double>& iValues) {
  std::vector<double> theFinite;
  std::copy_if(iValues.begin(), iValues.end(), std::back_inserter(theFinite),
               [](double v) { return std::isfinite(v); });
  return theFinite;
}

// Equal bins from 0 to the largest distance; whole-number distances up to
// kMaxBins get a bin each, centred on the number.
struct Bins {
  double mLow = 0.0;
  double mWidth = 1.0;
  std::vector<long> mCounts;
};

// Needs at least one value, all of them finite, because the maximum is dereferenced and the bin
// index is cast to an integer. The whole-number case keeps the default width of 1: distances 0, 1
// and 3 give four bins starting at -0.5, and 3 falls in bin floor(3.5) = 3.
Bins CountBins(const std::vector<double>& iValues) {
  const double theMax = *std::max_element(iValues.begin(), iValues.end());
  const bool isWhole = std::all_of(iValues.begin(), iValues.end(), [](double v) { return v == std::floor(v); });
  Bins theBins;
  int theNumBins = 0;
  if (isWhole && theMax < kMaxBins) {
    theNumBins = static_cast<int>(theMax) + 1;
    theBins.mLow = -0.5;
  } else {
    // The bin count is the square root of the number of values, held within the limits: 400 values
    // give 20 bins, 25 values give 10 rather than 5.
    theNumBins = std::clamp(static_cast<int>(std::lround(std::sqrt(static_cast<double>(iValues.size())))),
                            kMinBins, kMaxBins);
    theBins.mWidth = theMax > 0.0 ? theMax / theNumBins : 1.0;
  }
  theBins.mCounts.assign(static_cast<std::size_t>(theNumBins), 0);
  for (const double theValue : iValues) {
    const auto theBin = static_cast<long>(std::floor((theValue - theBins.mLow) / theBins.mWidth));
    // The largest value sits on the upper edge of the last bin, so its raw index is one too high:
    // with a maximum of 2.5 and 10 bins of 0.25, floor(2.5 / 0.25) = 10 is brought back to 9.
    ++theBins.mCounts[static_cast<std::size_t>(std::clamp(theBin, 0L, static_cast<long>(theNumBins) - 1))];
  }
  return theBins;
}

}  // namespace

bool CanDrawClonesFigure(const ClonesFigure& iFigure) { return !FiniteValues(iFigure.mDistances).empty(); }

std::string DrawClonesFigure(const ClonesFigure& iFigure) {
  YARL_ASSERT(CanDrawClonesFigure(iFigure));
  const std::vector<double> theValues = FiniteValues(iFigure.mDistances);
  const Bins theBins = CountBins(theValues);
  const double theHigh = theBins.mLow + theBins.mWidth * static_cast<double>(theBins.mCounts.size());
  const bool hasThreshold = std::isfinite(iFigure.mThreshold);
  // A threshold beyond the last bin widens the x axis so that its line still falls inside the
  // plot.
  const double theRight = hasThreshold ? std::max(theHigh, iFigure.mThreshold) : theHigh;
  const FigureAxis theX = DataAxis(std::min(0.0, theBins.mLow), theRight, 6);
  const long theMaxCount = *std::max_element(theBins.mCounts.begin(), theBins.mCounts.end());
  FigureAxis theY = NiceAxis(0.0, kHeadroom * static_cast<double>(theMaxCount), 5);
  // Counts are whole, so an axis with fractional steps is replaced by one with steps of 1. A
  // highest bar of 1 gives ceil(1.18) = 2 as the top.
  if (theY.mStep < 1.0) theY = {0.0, std::ceil(kHeadroom * static_cast<double>(theMaxCount)), 1.0, 0};

  FigurePage thePage(kWidth, kHeight);
  plstream& thePls = thePage.Pls();
  thePage.Heading("Distances between " + std::to_string(theValues.size()) + " pairs of genotypes, merges by " +
                      iFigure.mAlgorithm + " neighbour",
                  iFigure.mSubtitle);
  thePage.Axes(0.12, 0.96, 0.12, 0.84, theX, theY, "Distance (" + iFigure.mMethod + ")", "Pairs of genotypes");

  for (std::size_t b = 0; b < theBins.mCounts.size(); ++b) {
    if (theBins.mCounts[b] == 0) continue;
    const double theFrom = theBins.mLow + theBins.mWidth * static_cast<double>(b);
    const double theTo = theFrom + theBins.mWidth;
    const auto theCount = static_cast<double>(theBins.mCounts[b]);
    // The fill uses the four corners; the fifth point repeats the first so that the outline
    // closes.
    PLFLT theXs[5] = {theFrom, theTo, theTo, theFrom, theFrom};
    PLFLT theYs[5] = {0.0, 0.0, theCount, theCount, 0.0};
    thePls.col0(kColour_Bar);
    thePls.fill(4, theXs, theYs);
    thePls.col0(kColour_Ink);
    thePls.line(5, theXs, theYs);
  }

  // Each merge distance: a short mark standing on the axis.
  thePls.col0(kColour_Observed);
  thePls.width(2.0);
  const double theTick = kTickShare * (theY.mMax - theY.mMin);
  for (const double theMerge : iFigure.mMerges) {
    if (!std::isfinite(theMerge)) continue;
    PLFLT theMarkX[2] = {theMerge, theMerge};
    PLFLT theMarkY[2] = {theY.mMin, theY.mMin + theTick};
    thePls.line(2, theMarkX, theMarkY);
  }
  thePls.width(1.0);
  const std::string theLegend = std::to_string(iFigure.mMerges.size()) + " merges marked on the axis";
  // The legend is right-justified just inside the right edge, at 0.86 of the height, below the
  // threshold's label at 0.94. The headroom factor holds the highest bar to about 1 / 1.18 = 0.85
  // of the range asked for, under both texts.
  thePls.ptex(theX.mMax - 0.012 * (theX.mMax - theX.mMin), theY.mMin + 0.86 * (theY.mMax - theY.mMin), 1.0, 0.0, 1.0,
              PlotText(theLegend).c_str());

  if (hasThreshold) {
    PLFLT theLineX[2] = {iFigure.mThreshold, iFigure.mThreshold};
    PLFLT theLineY[2] = {theY.mMin, theY.mMax};
    thePls.col0(kColour_Observed);
    thePls.width(2.5);
    thePls.line(2, theLineX, theLineY);
    thePls.width(1.0);
    // The label goes on the side of the line with more room. On an axis from 0 to 10, a threshold
    // of 8 has its label end at 8 - 0.12 = 7.88; a threshold of 2 has it start at 2.12.
    const bool isOnRight = iFigure.mThreshold > 0.5 * (theX.mMin + theX.mMax);
    const double theGap = 0.012 * (theX.mMax - theX.mMin) * (isOnRight ? -1.0 : 1.0);
    const std::string theLabel =
        (iFigure.mIsSuggested ? "Suggested threshold " : "Threshold ") + FigureNumber(iFigure.mThreshold, 6);
    thePls.ptex(iFigure.mThreshold + theGap, theY.mMin + 0.94 * (theY.mMax - theY.mMin), 1.0, 0.0,
                isOnRight ? 1.0 : 0.0, PlotText(theLabel).c_str());
  }
  return thePage.Finish();
}
