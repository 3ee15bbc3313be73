#include "figures/WindowsFigure.h"

#include <plstream.h>

#include <algorithm>
#include <cmath>

#include "figures/FigurePage.h"

namespace {

constexpr int kWidth = 1000;  // points
constexpr int kHeight = 500;
constexpr PLINT kDot = 17;    // PLplot's filled dot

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
  for (const WindowPoint& thePoint : iPoints) {
    if (!std::isfinite(thePoint.mRBarD)) continue;
    theLow = isFirst ? thePoint.mRBarD : std::min(theLow, thePoint.mRBarD);
    theHigh = isFirst ? thePoint.mRBarD : std::max(theHigh, thePoint.mRBarD);
    isFirst = false;
  }
  FigureAxis theX = NiceAxis(0.0, std::max(theOffsets.back(), 1.0), 8);
  theX.mMin = 0.0;
  theX.mMax = std::max(theOffsets.back(), 1.0);
  theX.mDecimals = 0;
  FigurePage thePage(kWidth, kHeight);
  thePage.Heading("rBarD along the genome", iSubtitle);
  thePage.Axes(0.1, 0.97, 0.14, 0.82, theX, DataAxis(theLow, theHigh, 6), "Position along the genome (bp)",
               "rBarD of the window");
  plstream& thePls = thePage.Pls();
  const auto theFrame = DataAxis(theLow, theHigh, 6);
  for (std::size_t c = 0; c < iChromNames.size(); ++c) {
    thePls.col0(kColour_Missing);
    if (c > 0) {
      PLFLT theX0[2] = {theOffsets[c], theOffsets[c]};
      PLFLT theY0[2] = {theFrame.mMin, theFrame.mMax};
      thePls.line(2, theX0, theY0);
    }
    thePls.col0(kColour_Ink);
    thePls.ptex((theOffsets[c] + theOffsets[c + 1]) / 2.0, theFrame.mMax - 0.04 * (theFrame.mMax - theFrame.mMin),
                1.0, 0.0, 0.5, PlotText(iChromNames[c]).c_str());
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
