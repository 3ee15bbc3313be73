#include "figures/WindowsFigure.h"

#include <plstream.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "figures/FigurePage.h"

namespace {

constexpr int kWidth = 1000;  // points
constexpr int kHeight = 500;
constexpr PLINT kDot = 17;    // PLplot's filled dot
// The plot area, fractions of the page: room on the right for the last
// tick label, below for the labels, the chromosomes' names and the title.
constexpr double kLeft = 0.1;
constexpr double kRight = 0.95;
constexpr double kBottom = 0.2;
constexpr double kTop = 0.78;
constexpr double kLegendHeight = 0.83;
constexpr double kLegendDot = 3.5;  // points, the radius of the legend's dots
// The least distance between two tick labels, a fraction of the plot's width.
constexpr double kLabelGap = 0.06;

// The unit positions are labelled in, chosen by the longest chromosome.
struct PositionUnit {
  double mSize;
  const char* mName;
};
constexpr PositionUnit kUnits[] = {{1.0, "bp"}, {1e3, "kb"}, {1e6, "Mb"}};

const PositionUnit& UnitFor(double iLongest) {
  if (iLongest >= 1e7) return kUnits[2];
  return iLongest >= 1e4 ? kUnits[1] : kUnits[0];
}

}  // namespace

bool CanDrawWindows(const std::vector<WindowPoint>& iPoints) {
  return std::any_of(iPoints.begin(), iPoints.end(), [](const WindowPoint& p) { return std::isfinite(p.mRBarD); });
}

std::string DrawWindows(const std::vector<WindowPoint>& iPoints, const std::vector<std::string>& iChromNames,
                        const std::vector<double>& iChromLengths, const std::string& iSubtitle) {
  // Each chromosome starts where the one before ends.
  std::vector<double> theOffsets(iChromLengths.size() + 1, 0.0);
  for (std::size_t c = 0; c < iChromLengths.size(); ++c) theOffsets[c + 1] = theOffsets[c] + iChromLengths[c];
  double theLow = 0.0;
  double theHigh = 0.0;
  bool isFirst = true;
  bool hasMarked = false;
  for (const WindowPoint& thePoint : iPoints) {
    if (!std::isfinite(thePoint.mRBarD)) continue;
    theLow = isFirst ? thePoint.mRBarD : std::min(theLow, thePoint.mRBarD);
    theHigh = isFirst ? thePoint.mRBarD : std::max(theHigh, thePoint.mRBarD);
    hasMarked |= thePoint.mIsSignificant;
    isFirst = false;
  }
  const double theTotal = std::max(theOffsets.back(), 1.0);
  double theLongest = 1.0;
  for (const double theLength : iChromLengths) theLongest = std::max(theLongest, theLength);
  const PositionUnit& theUnit = UnitFor(theLongest);
  const FigureAxis theY = DataAxis(theLow, theHigh, 6);
  FigurePage thePage(kWidth, kHeight);
  thePage.Heading("rBarD along the genome", iSubtitle);
  plstream& thePls = thePage.Pls();

  // The legend, above the plot at its left: a dot of each kind and what it means.
  thePls.vpor(0.0, 1.0, 0.0, 1.0);
  thePls.wind(0.0, 1.0, 0.0, 1.0);
  std::vector<std::pair<int, std::string>> theEntries = {{kColour_Bar, "a window's rBarD, at its middle"}};
  if (hasMarked) theEntries.emplace_back(kColour_Observed, "a window whose P value of rBarD is at most 0.05");
  double theEntryX = kLeft + 0.01;
  thePls.schr(0.0, 0.8);
  for (const auto& [theColour, theText] : theEntries) {
    // A round dot of kLegendDot points, on a page whose two sides have different lengths.
    std::vector<PLFLT> theXs;
    std::vector<PLFLT> theYs;
    for (int k = 0; k < 24; ++k) {
      const double theAngle = 2.0 * std::numbers::pi * k / 24.0;
      theXs.push_back(theEntryX + kLegendDot / kWidth * std::cos(theAngle));
      theYs.push_back(kLegendHeight + kLegendDot / kHeight * std::sin(theAngle));
    }
    thePls.col0(theColour);
    thePls.fill(static_cast<PLINT>(theXs.size()), theXs.data(), theYs.data());
    thePls.col0(kColour_Ink);
    thePls.ptex(theEntryX + 0.012, kLegendHeight - 0.01, 1.0, 0.0, 0.0, PlotText(theText).c_str());
    theEntryX += 0.4;
  }
  thePls.schr(0.0, 1.0);

  // The frame and the rBarD axis; positions are labelled chromosome by chromosome below.
  thePage.SetTickDecimals(0, theY.mDecimals);
  thePls.vpor(kLeft, kRight, kBottom, kTop);
  thePls.wind(0.0, theTotal, theY.mMin, theY.mMax);
  thePls.col0(kColour_Ink);
  thePls.box("bc", 0.0, 0, "bcntvo", theY.mStep, 0);
  thePls.mtex("l", 5.0, 0.5, 0.5, "rBarD of the window");
  const std::string theXTitle = std::string("Position within each chromosome (") + theUnit.mName + ")";
  thePls.mtex("b", 4.2, 0.5, 0.5, PlotText(theXTitle).c_str());
  double theLastLabel = -1.0;  // the fraction of the width where the last tick label is centred
  for (std::size_t c = 0; c < iChromNames.size(); ++c) {
    if (c > 0) {
      thePls.col0(kColour_Missing);
      PLFLT theX0[2] = {theOffsets[c], theOffsets[c]};
      PLFLT theY0[2] = {theY.mMin, theY.mMax};
      thePls.line(2, theX0, theY0);
    }
    thePls.col0(kColour_Ink);
    // About one labelled tick per tenth of the plot's width the chromosome spans.
    const int theNumSteps = std::max(1, static_cast<int>(std::lround(10.0 * iChromLengths[c] / theTotal)));
    const double theStep = NiceAxis(0.0, std::max(iChromLengths[c], 1.0), theNumSteps).mStep;
    for (double theTick = 0.0; theTick <= iChromLengths[c] + 1e-9; theTick += theStep) {
      const double theX = theOffsets[c] + theTick;
      PLFLT theTickX[2] = {theX, theX};
      PLFLT theTickY[2] = {theY.mMin, theY.mMin + 0.02 * (theY.mMax - theY.mMin)};
      thePls.line(2, theTickX, theTickY);
      const double theFraction = theX / theTotal;
      // No room: the tick stays unlabelled; a chromosome's end gives way to the next one's 0.
      const bool isBeforeNext = c + 1 < iChromNames.size() && (theOffsets[c + 1] - theX) / theTotal < kLabelGap;
      if (theFraction - theLastLabel < kLabelGap || isBeforeNext) continue;
      thePls.mtex("b", 1.4, theFraction, 0.5, FigureNumber(theTick / theUnit.mSize).c_str());
      theLastLabel = theFraction;
    }
    thePls.mtex("b", 2.8, (theOffsets[c] + theOffsets[c + 1]) / 2.0 / theTotal, 0.5, PlotText(iChromNames[c]).c_str());
  }
  for (const bool isMarked : {false, true}) {
    std::vector<PLFLT> theXs;
    std::vector<PLFLT> theYs;
    for (const WindowPoint& thePoint : iPoints) {
      if (!std::isfinite(thePoint.mRBarD) || thePoint.mIsSignificant != isMarked) continue;
      theXs.push_back(theOffsets[thePoint.mChrom] + thePoint.mMiddle);
      theYs.push_back(thePoint.mRBarD);
    }
    if (theXs.empty()) continue;
    thePls.col0(isMarked ? kColour_Observed : kColour_Bar);
    thePls.poin(static_cast<PLINT>(theXs.size()), theXs.data(), theYs.data(), kDot);
  }
  thePls.col0(kColour_Ink);
  return thePage.Finish();
}
