#include "figures/FigurePage.h"

#include <plstream.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <new>

#include "Assert.h"

namespace {

// The palette: paper, ink, bars, the observed value, cells without a value.
constexpr std::array<PLINT, kNumColours> kRed = {255, 0, 120, 200, 200};
constexpr std::array<PLINT, kNumColours> kGreen = {255, 0, 150, 30, 200};
constexpr std::array<PLINT, kNumColours> kBlue = {255, 0, 190, 30, 200};

constexpr double kTitleScale = 1.25;     // title letters, relative to the default size
constexpr double kSubtitleScale = 0.85;  // subtitle letters
constexpr double kLetterWidth = 10.0;    // points, about the width of a letter at the default size
constexpr double kTextWidth = 0.94;      // the widest a heading may be, as a fraction of the page width
constexpr double kTitleHeight = 0.955;   // baselines, as fractions of the page height
constexpr double kSubtitleHeight = 0.915;

// Formats a tick label with the decimals kept for its axis.
void LabelTick(PLINT iAxis, PLFLT iValue, char* oLabel, PLINT iLength, PLPointer iDecimals) {
  const int theDecimals = static_cast<const int*>(iDecimals)[iAxis == PL_Y_AXIS ? PL_Y_AXIS : PL_X_AXIS];
  // A tick at zero reached by adding steps may be -1e-17: it is labelled 0.
  if (std::fabs(iValue) < 0.5 * std::pow(10.0, -theDecimals)) iValue = 0.0;
  std::snprintf(oLabel, static_cast<std::size_t>(iLength), "%.*f", theDecimals, iValue);
}

// The longest tick label of an axis, in characters.
std::size_t LongestLabel(const FigureAxis& iAxis) {
  std::size_t theLongest = 1;
  for (double theValue : {iAxis.mMin, iAxis.mMax}) {
    theLongest = std::max(theLongest, FigureNumber(theValue, 12).size());
    theLongest = std::max(theLongest, static_cast<std::size_t>(iAxis.mDecimals + (theValue < 0 ? 3 : 2)));
  }
  return theLongest;
}

}  // namespace

FigureAxis NiceAxis(double iLow, double iHigh, int iNumSteps) {
  YARL_ASSERT(std::isfinite(iLow) && std::isfinite(iHigh) && iLow < iHigh && iNumSteps > 0);
  const double theRawStep = (iHigh - iLow) / iNumSteps;
  const double thePower = std::floor(std::log10(theRawStep));
  const double theMagnitude = std::pow(10.0, thePower);
  const double theRatio = theRawStep / theMagnitude;
  double theMultiple = 10.0;
  for (const double theCandidate : {1.0, 2.0, 5.0}) {
    if (theRatio <= theCandidate * (1.0 + 1e-9)) {
      theMultiple = theCandidate;
      break;
    }
  }
  FigureAxis theAxis;
  theAxis.mStep = theMultiple * theMagnitude;
  theAxis.mMin = std::floor(iLow / theAxis.mStep + 1e-9) * theAxis.mStep;
  theAxis.mMax = std::ceil(iHigh / theAxis.mStep - 1e-9) * theAxis.mStep;
  theAxis.mDecimals = std::max(0, -static_cast<int>(std::floor(std::log10(theAxis.mStep) + 1e-9)));
  return theAxis;
}

FigureAxis DataAxis(double iLow, double iHigh, int iNumSteps) {
  YARL_ASSERT(iLow <= iHigh);
  const double thePad = iLow == iHigh ? (iLow != 0.0 ? 0.1 * std::fabs(iLow) : 0.1) : 0.05 * (iHigh - iLow);
  return NiceAxis(iLow - thePad, iHigh + thePad, iNumSteps);
}

std::string PlotText(const std::string& iText) {
  std::string theText;
  for (const char c : iText) {
    theText += c;
    if (c == '#') theText += '#';
  }
  return theText;
}

std::string FigureNumber(double iValue, int iDigits) {
  char theText[64];
  std::snprintf(theText, sizeof theText, "%.*g", iDigits, iValue);
  return theText;
}

FigurePage::FigurePage(int iWidth, int iHeight) : mWidth(iWidth) {
  mFile = open_memstream(&mBuffer, &mSize);
  if (mFile == nullptr) throw std::bad_alloc();
  mStream = std::make_unique<plstream>();
  plstream& thePls = *mStream;
  thePls.sdev("svg");
  thePls.sfile(mFile);
  thePls.spage(0.0, 0.0, iWidth, iHeight, 0, 0);
  thePls.scmap0(kRed.data(), kGreen.data(), kBlue.data(), kNumColours);
  thePls.init();
  thePls.adv(0);
  thePls.col0(kColour_Ink);
  thePls.slabelfunc(LabelTick, mDecimals);
}

FigurePage::~FigurePage() {
  mStream.reset();
  std::free(mBuffer);
}

void FigurePage::Heading(const std::string& iTitle, const std::string& iSubtitle) {
  plstream& thePls = *mStream;
  thePls.vpor(0.0, 1.0, 0.0, 1.0);
  thePls.wind(0.0, 1.0, 0.0, 1.0);
  thePls.col0(kColour_Ink);
  thePls.schr(0.0, FittingScale(iTitle, kTitleScale));
  thePls.ptex(0.5, kTitleHeight, 1.0, 0.0, 0.5, PlotText(iTitle).c_str());
  thePls.schr(0.0, FittingScale(iSubtitle, kSubtitleScale));
  thePls.ptex(0.5, kSubtitleHeight, 1.0, 0.0, 0.5, PlotText(iSubtitle).c_str());
  thePls.schr(0.0, 1.0);
}

double FigurePage::FittingScale(const std::string& iText, double iScale) const {
  const double theWidth = kLetterWidth * iScale * static_cast<double>(std::max<std::size_t>(iText.size(), 1));
  return std::min(iScale, iScale * kTextWidth * mWidth / theWidth);
}

void FigurePage::Axes(double iLeft, double iRight, double iBottom, double iTop, const FigureAxis& iX,
                      const FigureAxis& iY, const std::string& iXTitle, const std::string& iYTitle) {
  plstream& thePls = *mStream;
  SetTickDecimals(iX.mDecimals, iY.mDecimals);
  thePls.vpor(iLeft, iRight, iBottom, iTop);
  thePls.wind(iX.mMin, iX.mMax, iY.mMin, iY.mMax);
  thePls.col0(kColour_Ink);
  thePls.width(1.0);
  thePls.box("bcnto", iX.mStep, 0, "bcntvo", iY.mStep, 0);
  thePls.mtex("b", 3.0, 0.5, 0.5, PlotText(iXTitle).c_str());
  // The y title clears the horizontal tick labels.
  const double theLabelRoom = 1.0 + 0.7 * static_cast<double>(LongestLabel(iY));
  thePls.mtex("l", theLabelRoom + 1.0, 0.5, 0.5, PlotText(iYTitle).c_str());
}

void FigurePage::SetTickDecimals(int iX, int iY) {
  mDecimals[PL_X_AXIS] = iX;
  mDecimals[PL_Y_AXIS] = iY;
}

std::string FigurePage::Finish() {
  YARL_ASSERT(mStream != nullptr);
  mStream.reset();  // PLplot finishes the document and closes the memory stream
  std::string theSvg(mBuffer, mSize);
  std::free(mBuffer);
  mBuffer = nullptr;
  return theSvg;
}
