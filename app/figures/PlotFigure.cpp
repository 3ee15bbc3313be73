/*
 * Turns the rows of a plot file into one SVG page with two stacked panels over the same x axis.
 * CollectSeries picks one statistic out of the rows through member pointers, and DrawPanel scales
 * the y axis to that series alone, so the panels have independent y ranges. WritePlotFigure runs
 * the whole path from reading to writing, and stops before drawing when no row has a finite mean.
 */
#include "figures/PlotFigure.h"

#include <plstream.h>

#include <algorithm>
#include <cmath>

#include "figures/FigurePage.h"

namespace {

constexpr int kWidth = 800;  // points; every plot figure has the same page
constexpr int kHeight = 760;
constexpr PLINT kPointSymbol = 17;  // PLplot's filled dot

// One panel's values: a mean and its standard error per number of loci.
struct Series {
  std::vector<PLFLT> mLoci;
  std::vector<PLFLT> mMeans;
  std::vector<PLFLT> mLows;  // mean - error, mean when the error is not a number
  std::vector<PLFLT> mHighs;
};

Series CollectSeries(const std::vector<PlotRow>& iRows, double PlotRow::*iMean, double PlotRow::*iError) {
  Series theSeries;
  for (const PlotRow& theRow : iRows) {
    // A row without a finite mean is left out of this series only, so the panels can hold
    // different numbers of points, and the line runs straight across the gap.
    const double theMean = theRow.*iMean;
    if (!std::isfinite(theMean)) continue;
    // An error of zero shrinks the bar to the mean itself and keeps non-finite values out of the
    // lows and highs that set the y range.
    const double theError = std::isfinite(theRow.*iError) ? theRow.*iError : 0.0;
    theSeries.mLoci.push_back(theRow.mNumLoci);
    theSeries.mMeans.push_back(theMean);
    theSeries.mLows.push_back(theMean - theError);
    theSeries.mHighs.push_back(theMean + theError);
  }
  return theSeries;
}

// One panel: the means joined by a line, a dot at each, the error bars.
void DrawPanel(FigurePage& ioPage, const Series& iSeries, const FigureAxis& iX, double iBottom, double iTop,
               const std::string& iXTitle, const std::string& iYTitle) {
  // The minimum and maximum below are dereferenced, which needs at least one point; an empty
  // series leaves its panel blank.
  if (iSeries.mMeans.empty()) return;
  const double theLow = *std::min_element(iSeries.mLows.begin(), iSeries.mLows.end());
  const double theHigh = *std::max_element(iSeries.mHighs.begin(), iSeries.mHighs.end());
  ioPage.Axes(0.13, 0.96, iBottom, iTop, iX, DataAxis(theLow, theHigh, 5), iXTitle, iYTitle);
  plstream& thePls = ioPage.Pls();
  const auto theNum = static_cast<PLINT>(iSeries.mMeans.size());
  thePls.col0(kColour_Bar);
  thePls.width(2.0);
  thePls.line(theNum, iSeries.mLoci.data(), iSeries.mMeans.data());
  thePls.width(1.0);
  thePls.col0(kColour_Ink);
  thePls.erry(theNum, iSeries.mLoci.data(), iSeries.mLows.data(), iSeries.mHighs.data());
  // The dots come after the error bars so that they lie on top of them.
  thePls.col0(kColour_Bar);
  thePls.poin(theNum, iSeries.mLoci.data(), iSeries.mMeans.data(), kPointSymbol);
  thePls.col0(kColour_Ink);
}

}  // namespace

bool CanDrawPlot(const std::vector<PlotRow>& iRows) {
  return std::any_of(iRows.begin(), iRows.end(), [](const PlotRow& r) {
    return std::isfinite(r.mMeanGenotypes) || std::isfinite(r.mMeanDiversity);
  });
}

std::string DrawPlot(const std::vector<PlotRow>& iRows, const std::string& iSubtitle) {
  unsigned int theMaxLoci = 1;
  for (const PlotRow& theRow : iRows) theMaxLoci = std::max(theMaxLoci, theRow.mNumLoci);
  // Only the step of NiceAxis is kept: the limits are replaced to leave half a locus on either
  // side, so 10 loci give 0.5 to 10.5. The step is at least 1 because loci are whole.
  FigureAxis theX = theMaxLoci > 1 ? NiceAxis(1.0, theMaxLoci, 8) : FigureAxis{};
  theX.mStep = std::max(1.0, theX.mStep);
  theX.mDecimals = 0;
  theX.mMin = 0.5;
  theX.mMax = theMaxLoci + 0.5;

  FigurePage thePage(kWidth, kHeight);
  thePage.Heading("Genotypes and diversity against the number of loci", iSubtitle);
  DrawPanel(thePage, CollectSeries(iRows, &PlotRow::mMeanGenotypes, &PlotRow::mGenotypesError), theX, 0.53, 0.85, "",
            "Genotypes (mean \u00b1 SE)");
  DrawPanel(thePage, CollectSeries(iRows, &PlotRow::mMeanDiversity, &PlotRow::mDiversityError), theX, 0.09, 0.41,
            "Number of loci sampled", "Diversity (mean \u00b1 SE)");
  return thePage.Finish();
}

FigureFileList WritePlotFigure(const std::string& iPlotFile, const std::string& iBaseName, const std::string& iSubtitle,
                               ResultFiles& ioFiles) {
  std::ifstream theFile;
  OpenResultFile(theFile, iPlotFile);
  const std::vector<PlotRow> theRows = ReadPlot(theFile);
  if (!CanDrawPlot(theRows)) return {};
  return WriteFigures({{"plot", iBaseName + ".plot.svg", DrawPlot(theRows, iSubtitle)}}, ioFiles);
}
