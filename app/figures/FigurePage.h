// The page every figure is drawn on, with PLplot: its SVG device writing
// into memory, a page of a fixed size with a white background, black ink and
// sans-serif letters, a title with a subtitle under it (the data file and
// the settings), and axes whose tick labels carry as many decimals as their
// step needs. One palette serves every figure. PLplot writes no date and no
// random identifier, so the same drawing gives the same SVG bytes.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

class plstream;

// The colours of the palette, PLplot's colour map 0.
enum figure_colour_t { kColour_Paper, kColour_Ink, kColour_Bar, kColour_Observed, kColour_Missing, kNumColours };

// An axis: its range, the step between labelled ticks and the decimals of their labels.
struct FigureAxis {
  double mMin = 0.0;
  double mMax = 1.0;
  double mStep = 0.5;
  int mDecimals = 1;
};

// An axis from iLow to iHigh (finite, iLow < iHigh) widened to whole steps
// of 1, 2 or 5 times a power of ten, with about iNumSteps of them.
FigureAxis NiceAxis(double iLow, double iHigh, int iNumSteps);

// An axis that shows every value from iLow to iHigh (finite, iLow <= iHigh)
// clear of the frame: the range widened by 5% on each side, or around the
// value when both are equal, then by NiceAxis.
FigureAxis DataAxis(double iLow, double iHigh, int iNumSteps);

// Text as PLplot draws it literally: its escape character '#' doubled.
std::string PlotText(const std::string& iText);

// A number for a label or a title: at most iDigits significant digits,
// without trailing zeros ("0.512", "1", "1e-05").
std::string FigureNumber(double iValue, int iDigits = 4);

class FigurePage {
 public:
  // A page iWidth by iHeight points.
  FigurePage(int iWidth, int iHeight);
  ~FigurePage();
  FigurePage(const FigurePage&) = delete;
  FigurePage& operator=(const FigurePage&) = delete;

  plstream& Pls() { return *mStream; }

  // The title across the top of the page and the subtitle below it.
  void Heading(const std::string& iTitle, const std::string& iSubtitle);

  // Sets the plot area (fractions of the page) and its world coordinates,
  // then draws the frame, the labelled ticks and the axis titles.
  void Axes(double iLeft, double iRight, double iBottom, double iTop, const FigureAxis& iX, const FigureAxis& iY,
            const std::string& iXTitle, const std::string& iYTitle);

  // The decimals of the tick labels of later boxes, colour bars included.
  void SetTickDecimals(int iX, int iY);

  // Ends the drawing and returns the SVG document; call once, last.
  std::string Finish();

 private:
  // The letter scale, at most iScale, at which iText fits across the page.
  double FittingScale(const std::string& iText, double iScale) const;

  double mWidth;               // of the page, in points
  std::FILE* mFile = nullptr;  // the memory stream PLplot writes to; PLplot closes it
  char* mBuffer = nullptr;     // its contents, owned here once PLplot has closed it
  std::size_t mSize = 0;
  int mDecimals[3] = {0, 0, 0};  // decimals of the tick labels, by PLplot's axis number
  std::unique_ptr<plstream> mStream;
};
