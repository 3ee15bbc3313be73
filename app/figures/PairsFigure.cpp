#include "figures/PairsFigure.h"

#include <plstream.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "Assert.h"
#include "figures/FigurePage.h"

namespace {

constexpr int kWidth = 800;  // points; every matrix has the same page
constexpr int kHeight = 700;
constexpr double kPlotPoints = 500.0;  // about the side of the square plot area
constexpr double kDigitPoints = 11.5;  // width of a digit of a locus label at full size
constexpr double kLabelGap = 5.0;      // points between two labels
constexpr double kLineHeight = 22.0;   // height a label needs at full size
constexpr double kMinLabelScale = 0.45;

// The colour scale, negative blue through white at zero to positive red.
constexpr std::array<PLFLT, 3> kScalePositions = {0.0, 0.5, 1.0};
constexpr std::array<PLFLT, 3> kScaleRed = {0.13, 1.0, 0.70};
constexpr std::array<PLFLT, 3> kScaleGreen = {0.40, 1.0, 0.09};
constexpr std::array<PLFLT, 3> kScaleBlue = {0.70, 1.0, 0.15};

bool IsSignificant(const std::string& iPValue) {
  const double theValue = ReadResultNumber(iPValue);
  return std::isfinite(theValue) && theValue <= kPairSignificance;
}

// A scale symmetric about zero that holds every observed value.
FigureAxis ColourScale(const std::vector<double>& iValues) {
  double theLargest = 0.0;
  for (const double theValue : iValues) {
    if (std::isfinite(theValue)) theLargest = std::max(theLargest, std::fabs(theValue));
  }
  if (theLargest == 0.0) theLargest = 1.0;
  return NiceAxis(-theLargest, theLargest, 6);
}

void FillCell(plstream& ioPls, unsigned int iColumn, unsigned int iRow) {
  PLFLT theXs[4] = {iColumn - 0.5, iColumn + 0.5, iColumn + 0.5, iColumn - 0.5};
  PLFLT theYs[4] = {iRow - 0.5, iRow - 0.5, iRow + 0.5, iRow + 0.5};
  ioPls.fill(4, theXs, theYs);
}

}  // namespace

bool CanDrawPairs(const PairsData& iPairs) { return !iPairs.mFirst.empty(); }

std::string DrawPairs(const PairsData& iPairs, const std::string& iSubtitle) {
  YARL_ASSERT(CanDrawPairs(iPairs));
  YARL_ASSERT(iPairs.mObserved.size() == iPairs.mFirst.size() && iPairs.mSecond.size() == iPairs.mFirst.size());
  const bool hasTests = iPairs.mNumReplicates > 0 && iPairs.mPValues.size() == iPairs.mFirst.size();
  const auto theNumLoci = static_cast<double>(iPairs.mNumLoci);
  const FigureAxis theScale = ColourScale(iPairs.mObserved);

  // Locus labels (and the asterisks) shrink to fit their cells; past a
  // point only every n-th locus is labelled.
  const double theCell = kPlotPoints / std::max(1.0, theNumLoci - 1.0);
  const double theDigits = std::floor(std::log10(theNumLoci)) + 1.0;
  double theLabelScale = std::min({1.0, theCell / (kDigitPoints * theDigits + kLabelGap), theCell / kLineHeight});
  const double theMarkScale = std::min(1.0, theCell / kLineHeight);
  double theLabelStep = 1.0;
  if (theLabelScale < kMinLabelScale) {
    theLabelStep = NiceAxis(0.0, kMinLabelScale / theLabelScale, 1).mStep;
    theLabelScale = kMinLabelScale;
  }

  FigurePage thePage(kWidth, kHeight);
  plstream& thePls = thePage.Pls();
  std::string theTitle = "rBarD of each pair of loci";
  if (hasTests) theTitle += " (* P \u2264 " + FigureNumber(kPairSignificance) + ")";
  thePage.Heading(theTitle, iSubtitle);

  // First locus across (1 to L-1), second locus down (2 to L), square cells.
  thePls.vpas(0.1, 0.8, 0.1, 0.85, 1.0);
  thePls.wind(0.5, theNumLoci - 0.5, theNumLoci + 0.5, 1.5);
  const std::size_t theNumPairs = iPairs.mFirst.size();
  thePls.scmap1l(true, 3, kScalePositions.data(), kScaleRed.data(), kScaleGreen.data(), kScaleBlue.data(), nullptr);
  for (std::size_t p = 0; p < theNumPairs; ++p) {
    const double theValue = iPairs.mObserved[p];
    if (std::isfinite(theValue)) {
      thePls.col1((theValue - theScale.mMin) / (theScale.mMax - theScale.mMin));
    } else {
      thePls.col0(kColour_Missing);
    }
    FillCell(thePls, iPairs.mFirst[p], iPairs.mSecond[p]);
  }
  thePls.col0(kColour_Ink);
  thePls.schr(0.0, theMarkScale);
  if (hasTests) {
    for (std::size_t p = 0; p < theNumPairs; ++p) {
      if (IsSignificant(iPairs.mPValues[p])) thePls.ptex(iPairs.mFirst[p], iPairs.mSecond[p], 1.0, 0.0, 0.5, "*");
    }
  }

  thePls.schr(0.0, theLabelScale);
  thePage.SetTickDecimals(0, 0);
  thePls.box("bcnto", theLabelStep, 0, "bcntvo", theLabelStep, 0);
  thePls.schr(0.0, 1.0);
  thePls.mtex("b", 2.4 + theLabelScale, 0.5, 0.5, "First locus");
  thePls.mtex("l", 1.6 + 2.0 * theLabelScale, 0.5, 0.5, "Second locus");

  // The colour legend to the right of the matrix; grey cells have no value.
  const PLINT theLabelOptions[1] = {PL_COLORBAR_LABEL_TOP};
  const char* const theLabels[1] = {"rBarD"};
  const char* const theAxisOptions[1] = {"bcvtmo"};
  PLFLT theTicks[1] = {theScale.mStep};
  PLINT theSubTicks[1] = {0};
  PLINT theNumValues[1] = {2};
  const PLFLT theRange[2] = {theScale.mMin, theScale.mMax};
  const PLFLT* const theValues[1] = {theRange};
  PLFLT theBarWidth = 0.0;
  PLFLT theBarHeight = 0.0;
  thePage.SetTickDecimals(theScale.mDecimals, theScale.mDecimals);
  thePls.colorbar(&theBarWidth, &theBarHeight, PL_COLORBAR_GRADIENT | PL_COLORBAR_LABEL_TOP,
                  PL_POSITION_RIGHT | PL_POSITION_OUTSIDE | PL_POSITION_VIEWPORT, 0.04, 0.0, 0.04, 0.6, kColour_Paper,
                  kColour_Ink, 1, 0.0, 0.0, 0, 0.0, 1, const_cast<PLINT*>(theLabelOptions), theLabels, 1,
                  theAxisOptions, theTicks, theSubTicks, theNumValues, theValues);
  return thePage.Finish();
}
