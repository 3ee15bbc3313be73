// The figures, checked from their SVG documents: well-formed XML (by
// xmllint), the observed value's line where the axis puts it, one bar per
// bin holding the replicates that fall in it, every locus labelled, the
// significant pairs marked in their cells, the plot's means and error bars
// on their axes; and the readers of the result files the figures are drawn from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>

#include "CommandSession.h"
#include "figures/DiversityFigures.h"
#include "Error.h"
#include "figures/FigureData.h"
#include "figures/FigurePage.h"
#include "figures/FigureSubtitle.h"
#include "figures/HistogramFigure.h"
#include "ModelFixtures.h"
#include "figures/PairsFigure.h"
#include "figures/PlotFigure.h"
#include "SvgFigure.h"
#include "figures/ThetaFigure.h"
#include "figures/WindowsFigure.h"

namespace {

// Colours of the palette as the SVG writes them.
const std::string kObservedRed = "#C81E1E";
// Fills the histogram bars and also draws the plot's lines of means; the tests pick out both by
// this colour.
const std::string kBarBlue = "#7896BE";
const std::string kMissingGrey = "#C8C8C8";
// The error bars are drawn in this colour, but other lines may be too, so the plot test also
// filters by direction and place.
const std::string kInk = "#000000";

// The settings block that the made-up result files carry before their tables. The readers have to
// pass over it, numbers and all, to find the line they start from.
const std::string kSettings =
    "There is 1 linkage group: 1-4 \nThere is 1 population: 1-4 \nAll datapoints included.\n\n"
    "Iso   Loci:    1   2   3   4\n\n  1       :    1   1   1   1\n\n---\n\n";

// A statistics file as the diversity run lays it out: the observed row
// first, then the replicates, with IndAssoc, rBarD and rBarS as given (texts
// as written) and the other columns fixed; iPValues is the P_Values line's
// IndAssoc to rBarS part, or empty for a run without randomisations.
std::string StatsText(const std::vector<std::string>& iIndAssoc, const std::vector<std::string>& iRBarD,
                      const std::vector<std::string>& iRBarS, const std::string& iPValues) {
  // iIndAssoc sets the number of rows and the other two lists are read at the same index, so all
  // three must be equally long. Row 0 is the observed one, which makes the index of each later row
  // its replicate number.
  std::string theText = "Diversity Stats from Data:\n--------------------------\n\n" + kSettings +
                        "Replicate\tNumDiff\tMaxFreq\tDiver\tPrCompat\tIndAssoc\trBarD\trBarS\n\n";
  for (std::size_t i = 0; i < iIndAssoc.size(); ++i) {
    theText += (i == 0 ? std::string("Observed") : std::to_string(i)) + "\t2\t2\t0.666667\t1.00000\t" + iIndAssoc[i] +
               "\t" + iRBarD[i] + "\t" + iRBarS[i] + "\n";
  }
  // The four fixed columns get P values of 1.00000 here, so iPValues has to bring exactly three
  // cells, separated by tabs, to fill the row.
  if (!iPValues.empty()) theText += "\nP_Values\t1.00000\t1.00000\t1.00000\t1.00000\t" + iPValues + "\n";
  return theText;
}

// Writes six significant digits and keeps trailing zeros, as the result files do: 0.9 becomes
// 0.900000 and 1.0 becomes 1.00000.
std::string Format(double iValue) {
  std::ostringstream theStream;
  theStream << std::showpoint << iValue;
  return theStream.str();
}

// The observed value comes first, so the list is one longer than iReplicates: twenty replicates
// give 21 texts. That is why the tests pair it with 21 cells of N/A for a statistic that was not
// computed.
std::vector<std::string> Texts(double iObserved, const std::vector<double>& iReplicates) {
  std::vector<std::string> theTexts{Format(iObserved)};
  for (const double theValue : iReplicates) theTexts.push_back(std::isfinite(theValue) ? Format(theValue) : "N/A");
  return theTexts;
}

// Twenty replicates over -0.2 .. 0.3, mostly in the middle of 0.1-wide bins.
const std::vector<double> kIndAssocReplicates = {-0.2, -0.15, -0.15, -0.05, -0.05, -0.05, 0.05, 0.05,  0.05, 0.05,
                                                 0.05, 0.15,  0.15,  0.15,  0.25,  0.25,  0.3,  -0.15, 0.05, 0.15};
// rBarD: one replicate undefined, all others in two bins.
const std::vector<double> kRBarDReplicates = {0.01, 0.01, 0.02, 0.02, 0.02, 0.03, 0.04, 0.04, 0.05, NAN,
                                              0.01, 0.02, 0.03, 0.04, 0.05, 0.05, 0.05, 0.01, 0.02, 0.03};

// xmllint has to be installed: the shell's status for a command it cannot find is not 0 either, so
// the check fails without it. With --noout it parses the file and prints no copy of it.
void ExpectWellFormed(const std::string& iFile) {
  const std::string theCommand = "xmllint --noout '" + iFile + "'";
  EXPECT_EQ(std::system(theCommand.c_str()), 0) << iFile << " is not well-formed XML";
}

// Checks a histogram figure against the replicates and the observed value it shows.
void ExpectHistogram(const SvgFigure& iFigure, const std::vector<double>& iReplicates, double iObserved) {
  // Both axes are read back from the drawn figure, so positions can be turned into values and
  // compared with the data without asking the drawing code for its scale.
  const AxisMap theX = ReadAxis(iFigure, true);
  const AxisMap theY = ReadAxis(iFigure, false);
  // A slope of zero would mean that no scale could be read, and the tolerance below divides by the
  // slope, so the checks cannot go on.
  ASSERT_NE(theX.mSlope, 0.0);
  ASSERT_NE(theY.mSlope, 0.0);

  // The observed value: one vertical line at its place on the x axis, from the x axis up.
  const std::vector<SvgLine> theObserved = iFigure.LinesDrawnIn(kObservedRed);
  ASSERT_EQ(theObserved.size(), 1u);
  ASSERT_TRUE(theObserved[0].IsVertical());
  EXPECT_NEAR(theObserved[0].mPoints[0].first, theX.At(iObserved), 0.05);
  // Page heights grow upwards, so the lower end of the line is the one with the smaller y,
  // whichever end was drawn first.
  EXPECT_NEAR(std::min(theObserved[0].mPoints[0].second, theObserved[0].mPoints[1].second), theY.At(0.0), 0.05);
  EXPECT_TRUE(iFigure.HasTextContaining("Observed " + FigureNumber(iObserved, 6)));

  // The bars: equal widths on one grid from the smallest replicate to the
  // largest, each as high as the number of replicates in its bin.
  std::vector<double> theFinite;
  // NaN compares false with everything and would spoil the search for the smallest and largest
  // value, so undefined replicates go first. The figure must have left out the same ones, as the
  // total below shows.
  std::copy_if(iReplicates.begin(), iReplicates.end(), std::back_inserter(theFinite),
               [](double v) { return std::isfinite(v); });
  // At least one replicate must be finite, since the result of the search is dereferenced at once.
  const double theMin = *std::min_element(theFinite.begin(), theFinite.end());
  const double theMax = *std::max_element(theFinite.begin(), theFinite.end());
  const std::vector<SvgLine> theBars = iFigure.LinesFilledWith(kBarBlue);
  ASSERT_FALSE(theBars.empty());
  double theWidth = 0.0;
  double theLeftmost = 1e300;
  double theRightmost = -1e300;
  long theTotal = 0;
  // On an axis of 1000 points per unit, for example, this is 0.00005. Edges read from the page are
  // compared with this slack because its coordinates are rounded.
  const double theTolerance = 0.05 / std::fabs(theX.mSlope);  // 0.05 points, in values
  for (const SvgLine& theBar : theBars) {
    // The extent of the bar is taken over all its points, so neither the starting corner nor the
    // direction of the outline matters.
    double theLeft = 1e300, theRight = -1e300, theBottom = 1e300, theTop = -1e300;
    for (const auto& [x, y] : theBar.mPoints) {
      theLeft = std::min(theLeft, theX.ValueAt(x));
      theRight = std::max(theRight, theX.ValueAt(x));
      theBottom = std::min(theBottom, theY.ValueAt(y));
      theTop = std::max(theTop, theY.ValueAt(y));
    }
    EXPECT_NEAR(theBottom, 0.0, 0.01);
    // The first bar sets the width that all others must share; 0 means that none has been seen
    // yet.
    if (theWidth == 0.0) theWidth = theRight - theLeft;
    EXPECT_NEAR(theRight - theLeft, theWidth, 2 * theTolerance);
    // The top of a bar is a count read off the axis, so it must lie close to a whole number before
    // it can be compared with the replicates.
    const long theCount = std::lround(theTop);
    EXPECT_NEAR(theTop, static_cast<double>(theCount), 0.02);
    // A value on an inner edge belongs to the bin on its right, but the last bin also takes its
    // right edge. With bins 0.1 wide from -0.2 to 0.3, the replicate 0.3 would otherwise fall in
    // no bin. Both edges of an inner bin are shifted down by the same tolerance, so a value near
    // an edge is counted once.
    const bool isLast = std::fabs(theRight - theMax) < theTolerance;
    const auto theInBin = std::count_if(theFinite.begin(), theFinite.end(), [&](double v) {
      return v >= theLeft - theTolerance && (isLast ? v <= theRight + theTolerance : v < theRight - theTolerance);
    });
    EXPECT_EQ(theCount, theInBin) << "bar from " << theLeft << " to " << theRight;
    theTotal += theCount;
    theLeftmost = std::min(theLeftmost, theLeft);
    theRightmost = std::max(theRightmost, theRight);
  }
  // Catches a bin that holds replicates but was drawn without a bar, which the loop over the bars
  // cannot notice.
  EXPECT_EQ(theTotal, static_cast<long>(theFinite.size()));
  // Equal replicates have no range to divide, so the checks of the outer edges and of the grid
  // below do not apply to them.
  if (theMin == theMax) {  // one bar, centred on the value
    EXPECT_EQ(theBars.size(), 1u);
    EXPECT_NEAR(0.5 * (theLeftmost + theRightmost), theMin, theTolerance);
    return;
  }
  EXPECT_NEAR(theLeftmost, theMin, theTolerance);
  EXPECT_NEAR(theRightmost, theMax, theTolerance);
  for (const SvgLine& theBar : theBars) {
    // Counts bar widths from the smallest replicate: with a minimum of -0.2 and a width of 0.1, an
    // edge at 0.1 is 3 steps away. Either side of the bar will do, as both must lie on the grid.
    // This also holds when an empty bin between two bars has none of its own.
    const double theSteps = (theX.ValueAt(theBar.mPoints[0].first) - theMin) / theWidth;
    EXPECT_NEAR(theSteps, std::round(theSteps), 0.01) << "a bar off the grid of bins";
  }
}

// Lets a test write figures through ResultFiles into the session's folder and then read them back
// from there, so that the checks see the files themselves and not a drawing in memory.
class FiguresTest : public CommandSession {
 protected:
  // Runs iWrite with staged result files, commits them, and returns the
  // names of the figures written.
  static std::vector<std::string> WriteStaged(const std::function<FigureFileList(ResultFiles&)>& iWrite) {
    ResultFiles theFiles("data.txt", true);
    const FigureFileList theList = iWrite(theFiles);
    // Reached only if iWrite returns. When it throws, nothing is committed, and the test of
    // figures that cannot be written counts on that.
    theFiles.Commit();
    std::vector<std::string> theNames;
    for (const auto& [theKind, theName] : theList) {
      const std::string theStem = theName.substr(0, theName.size() - 4);  // without ".svg"
      // The kind must repeat the last part of the name: pop.IndAssoc.svg has the stem pop.IndAssoc
      // and so the kind figure-IndAssoc. Searching from the end keeps dots in the data file's name
      // out of it, as in pop.txt.plot.svg.
      EXPECT_EQ(theKind, "figure-" + theStem.substr(theStem.rfind('.') + 1));
      theNames.push_back(theName);
    }
    return theNames;
  }

  // A figure that is not well-formed is reported but still parsed, because the check inside does
  // not end the test.
  static SvgFigure ReadFigure(const std::string& iName) {
    ExpectWellFormed(iName);
    return ParseSvg(ReadFile(iName));
  }
};

// Both observed values lie outside their replicates, 0.9 above the largest of 0.3 and -0.01 below
// the smallest of 0.01, so each x axis has to reach beyond the bars to hold the line.
TEST_F(FiguresTest, DiversityHistogramsShowTheReplicatesAndTheObservedValue) {
  WriteFile("pop.stats", StatsText(Texts(0.9, kIndAssocReplicates), Texts(-0.01, kRBarDReplicates),
                                   std::vector<std::string>(21, "N/A"), "< 0.0500000\t0.850000\tN/A"));
  const std::vector<std::string> theNames = WriteStaged([&](ResultFiles& f) {
    return WriteDiversityFigures("pop.stats", "", "pop", "pop#1.txt; 1 population; 20 randomisations", f);
  });
  // rBarS was not computed: no histogram of it.
  EXPECT_EQ(theNames, (std::vector<std::string>{"pop.IndAssoc.svg", "pop.rBarD.svg"}));

  const SvgFigure theIndAssoc = ReadFigure("pop.IndAssoc.svg");
  ExpectHistogram(theIndAssoc, kIndAssocReplicates, 0.9);
  EXPECT_TRUE(theIndAssoc.HasTextContaining("IndAssoc over 20 randomised datasets (P < 0.05)"));
  EXPECT_TRUE(theIndAssoc.HasTextContaining("pop#1.txt; 1 population; 20 randomisations"));

  const SvgFigure theRBarD = ReadFigure("pop.rBarD.svg");
  ExpectHistogram(theRBarD, kRBarDReplicates, -0.01);
  // One of the twenty replicates is undefined, so the title counts 19 and the note below tells of
  // the one left out. The P value loses its trailing zeros, from 0.850000 to 0.85.
  EXPECT_TRUE(theRBarD.HasTextContaining("rBarD over 19 randomised datasets (P = 0.85)"));
  EXPECT_TRUE(theRBarD.HasTextContaining("randomised datasets with N/A left out: 1"));
}

TEST_F(FiguresTest, EqualReplicatesMakeOneBarAndAnUndefinedObservedValueNone) {
  // All replicates equal to the observed value, as in a run on two clones.
  WriteFile("eq.stats", StatsText(Texts(1.0, std::vector<double>(12, 1.0)), Texts(NAN, std::vector<double>(12, NAN)),
                                  Texts(0.5, std::vector<double>(12, 0.5)), "1.00000\tN/A\t2.00000"));
  const std::vector<std::string> theNames =
      WriteStaged([&](ResultFiles& f) { return WriteDiversityFigures("eq.stats", "", "eq", "eq.txt", f); });
  // rBarD has neither an observed value nor a finite replicate, so it gets no figure, and that
  // must not keep the other two statistics from getting theirs.
  EXPECT_EQ(theNames, (std::vector<std::string>{"eq.IndAssoc.svg", "eq.rBarS.svg"}));
  const SvgFigure theFigure = ReadFigure("eq.IndAssoc.svg");
  EXPECT_EQ(theFigure.LinesFilledWith(kBarBlue).size(), 1u);
  ExpectHistogram(theFigure, std::vector<double>(12, 1.0), 1.0);
  // The P value is shown as the file has it, apart from the trailing zeros: 2.00000 becomes 2 and
  // is not cut down to 1.
  EXPECT_TRUE(ReadFigure("eq.rBarS.svg").HasTextContaining("(P = 2)"));
}

// A result file that holds only observed values is valid input: the writers return an empty list
// and do not throw, both for the statistics and for theta.
TEST_F(FiguresTest, WithoutRandomisationsThereIsNoHistogram) {
  WriteFile("none.stats", StatsText({"0.9"}, {"0.1"}, {"0.2"}, ""));
  EXPECT_TRUE(WriteStaged([&](ResultFiles& f) {
                return WriteDiversityFigures("none.stats", "", "none", "none.txt", f);
              }).empty());
  EXPECT_FALSE(std::filesystem::exists("none.IndAssoc.svg"));

  WriteFile("none.txt.all.theta", "Calculation Theta bar, Observed Data:\n---\n\n" + kSettings +
                                      "Populations selected for analysis: 1 2\n\n---\n\nTheta:\t0.555556\n");
  EXPECT_TRUE(WriteStaged([&](ResultFiles& f) {
                return WriteThetaFigure("none.txt.all.theta", "none.txt.all", "none.txt", f);
              }).empty());
}

// Four loci: six pairs, one without a value; three pairs significant.
const char* const kPairsText =
    "Pairs from Data:\n----------------\n\n%SETTINGS%Replicate\t1&2\t1&3\t1&4\t2&3\t2&4\t3&4\t\n\n"
    "Observed\t0.500000\t-0.200000\tN/A\t0.100000\t0.0300000\t-0.400000\t\n\n%REPLICATES%\n"
    "P Values\t< 0.0500000\t< 0.300000\tN/A\t< 0.0100000\t< 0.0600000\t< 0.0500000\t\n";

// Fills the template: iNumReplicates equal rows, with N/A for the pair 1&4 throughout, and either
// the P values of the template or a row of N/A.
std::string PairsText(int iNumReplicates, bool iHasPValues) {
  std::string theText = kPairsText;
  // The lengths 10 and 12 are those of the two placeholders, percent signs included; renaming a
  // placeholder means changing its number too.
  theText.replace(theText.find("%SETTINGS%"), 10, kSettings);
  std::string theReplicates;
  for (int i = 1; i <= iNumReplicates; ++i) theReplicates += std::to_string(i) + "\t0.1\t0.1\tN/A\t0.1\t0.1\t0.1\t\n";
  theText.replace(theText.find("%REPLICATES%"), 12, theReplicates);
  // Cuts the text where the P values start and puts a row without values in their place, as in a
  // run without randomisations.
  if (!iHasPValues)
    theText = theText.substr(0, theText.find("P Values")) + "P Values\tN/A\tN/A\tN/A\tN/A\tN/A\tN/A\t\n";
  return theText;
}

TEST_F(FiguresTest, PairsMatrixLabelsEveryLocusAndMarksTheSignificantPairs) {
  WriteFile("pop.stats", StatsText({"0.9"}, {"0.1"}, {"N/A"}, ""));
  WriteFile("pop.pairs", PairsText(20, true));
  EXPECT_EQ(
      WriteStaged([&](ResultFiles& f) { return WriteDiversityFigures("pop.stats", "pop.pairs", "pop", "pop.txt", f); }),
      std::vector<std::string>{"pop.pairs.svg"});
  const SvgFigure theFigure = ReadFigure("pop.pairs.svg");

  // First locus across (1-3), second down (2-4): every locus labelled. The
  // colour legend's labels are right of the middle of the page.
  const AxisMap theX = ReadAxis(theFigure, true);
  // The limits are the smallest and largest x, then the smallest and largest y, of the labels to
  // read. Stopping at x = 400 keeps the numbers of the colour legend from being taken for loci.
  const AxisMap theY = ReadAxis(theFigure, false, {-1e9, 400.0, -1e9, 1e9});
  EXPECT_EQ(theX.mLabels, (std::vector<double>{1, 2, 3}));
  std::vector<double> theYLabels = theY.mLabels;
  std::sort(theYLabels.begin(), theYLabels.end());
  EXPECT_EQ(theYLabels, (std::vector<double>{2, 3, 4}));
  EXPECT_LT(theY.mSlope, 0.0) << "the second locus counts downwards";

  // The significant pairs 1&2, 2&3 and 3&4 (P at most 0.05), each in its cell.
  std::vector<std::pair<long, long>> theMarked;
  for (const SvgText& theText : theFigure.mTexts) {
    if (theText.mText == "*")
      theMarked.emplace_back(std::lround(theX.ValueAt(theText.mX)), std::lround(theY.ValueAt(theText.mY)));
  }
  std::sort(theMarked.begin(), theMarked.end());
  // The pairs 1&2 and 3&4 have a bound of exactly 0.05 and are marked; 2&4 with 0.06 is not, nor
  // is 1&4, which has no P value.
  EXPECT_EQ(theMarked, (std::vector<std::pair<long, long>>{{1, 2}, {2, 3}, {3, 4}}));
  EXPECT_TRUE(theFigure.HasTextContaining("(* P \u2264 0.05)"));

  // One filled cell per pair: the pair without a value grey, at 1&4;
  // positive values red, negative blue.
  std::vector<SvgLine> theCells;
  for (const SvgLine& theLine : theFigure.mLines) {
    // Lines without a fill are no cells. What remains must be six shapes, 4 * 3 / 2 for four loci,
    // so no other part of the figure may be drawn as a filled shape of this sort.
    if (theLine.mFill != "none") theCells.push_back(theLine);
  }
  ASSERT_EQ(theCells.size(), 6u);
  // Gives the fill of the cell whose centre, read on both axes, lies within 0.1 of the two loci,
  // or an empty text if there is none. The centre is found from the extent of the shape, so the
  // order of its corners does not matter.
  auto CellAt = [&](double iFirst, double iSecond) -> std::string {
    for (const SvgLine& theCell : theCells) {
      const auto [theLeft, theRight] =
          std::minmax_element(theCell.mPoints.begin(), theCell.mPoints.end(),
                              [](const auto& a, const auto& b) { return a.first < b.first; });
      const auto [theBottom, theTop] =
          std::minmax_element(theCell.mPoints.begin(), theCell.mPoints.end(),
                              [](const auto& a, const auto& b) { return a.second < b.second; });
      const double theCentreX = 0.5 * (theLeft->first + theRight->first);
      const double theCentreY = 0.5 * (theBottom->second + theTop->second);
      if (std::fabs(theX.ValueAt(theCentreX) - iFirst) < 0.1 && std::fabs(theY.ValueAt(theCentreY) - iSecond) < 0.1) {
        return theCell.mFill;
      }
    }
    return "";
  };
  EXPECT_EQ(CellAt(1, 4), kMissingGrey);
  // Takes the two hexadecimal digits after the # sign: for #C81E1E that is C8, or 200. Blue reads
  // the last two in the same way, here 1E, or 30.
  auto Red = [](const std::string& c) { return std::stoi(c.substr(1, 2), nullptr, 16); };
  auto Blue = [](const std::string& c) { return std::stoi(c.substr(5, 2), nullptr, 16); };
  const std::string thePositive = CellAt(1, 2);
  const std::string theNegative = CellAt(3, 4);
  // Seven characters are a # and six digits. If CellAt found no cell, Red and Blue would throw on
  // the empty text, so the test has to stop here.
  ASSERT_EQ(thePositive.size(), 7u);
  ASSERT_EQ(theNegative.size(), 7u);
  EXPECT_GT(Red(thePositive), Blue(thePositive));
  EXPECT_GT(Blue(theNegative), Red(theNegative));
  EXPECT_TRUE(theFigure.HasTextContaining("rBarD"));
}

// Observed rBarD of every pair of iNumLoci loci, no randomisations.
std::string ManyPairsText(unsigned int iNumLoci) {
  // Builds the heads, the values and the P values side by side, so that every pair has one cell in
  // each row. The pairs run 1&2, 1&3 and so on, with the first locus always the smaller: 66 pairs
  // for 12 loci, 780 for 40.
  std::string theHeads = "Replicate\t";
  std::string theValues = "Observed\t";
  std::string thePValues = "P Values\t";
  for (unsigned int i = 1; i < iNumLoci; ++i) {
    for (unsigned int j = i + 1; j <= iNumLoci; ++j) {
      theHeads += std::to_string(i) + "&" + std::to_string(j) + "\t";
      theValues += Format(0.01 * (i + j)) + "\t";
      thePValues += "N/A\t";
    }
  }
  return "Pairs from Data:\n\n" + kSettings + theHeads + "\n\n" + theValues + "\n\n\n" + thePValues + "\n";
}

TEST_F(FiguresTest, PairsMatrixLabelsEveryLocusUpToFortyLoci) {
  for (const unsigned int theNumLoci : {12u, 40u}) {
    std::istringstream theText(ManyPairsText(theNumLoci));
    const SvgFigure theFigure = ParseSvg(DrawPairs(ReadPairs(theText), "many.txt"));
    std::vector<double> theLabels = ReadAxis(theFigure, true).mLabels;
    // The x axis lacks the last locus and the y axis the first, so only the two together can show
    // that every locus is labelled.
    const std::vector<double> theYLabels = ReadAxis(theFigure, false, {-1e9, 400.0, -1e9, 1e9}).mLabels;
    theLabels.insert(theLabels.end(), theYLabels.begin(), theYLabels.end());
    std::sort(theLabels.begin(), theLabels.end());
    // unique drops only equal neighbours, hence the sort before it. For 12 loci the 11 labels of
    // each axis make 22, of which 12 different ones remain.
    theLabels.erase(std::unique(theLabels.begin(), theLabels.end()), theLabels.end());
    ASSERT_EQ(theLabels.size(), theNumLoci);
    for (unsigned int i = 0; i < theNumLoci; ++i) EXPECT_EQ(theLabels[i], i + 1.0);
  }
}

TEST_F(FiguresTest, PairsMatrixWithoutRandomisationsMarksNothing) {
  // Statistics without replicates give no histogram, so the matrix is the one figure to expect
  // below.
  WriteFile("pop.stats", StatsText({"0.9"}, {"0.1"}, {"N/A"}, ""));
  WriteFile("pop.pairs", PairsText(0, false));
  ASSERT_EQ(WriteStaged([&](ResultFiles& f) {
              return WriteDiversityFigures("pop.stats", "pop.pairs", "pop", "pop.txt", f);
            }).size(),
            1u);
  const SvgFigure theFigure = ReadFigure("pop.pairs.svg");
  // Not even the explanation of the star may appear when there are no P values to mark.
  EXPECT_FALSE(theFigure.HasTextContaining("*"));
  EXPECT_EQ(ReadAxis(theFigure, true).mLabels.size(), 3u);

  // A single locus has no pair: no matrix.
  WriteFile("one.pairs", "Pairs from Data:\n\n" + kSettings + "Replicate\t\n\nObserved\t\n\n\nP Values\t\n");
  // The statistics have no replicates and the pairs file has no pair, so neither kind of figure is
  // left to draw.
  EXPECT_TRUE(WriteStaged([&](ResultFiles& f) {
                return WriteDiversityFigures("pop.stats", "one.pairs", "one", "one.txt", f);
              }).empty());
}

TEST_F(FiguresTest, PlotShowsTheMeansWithTheirErrorBars) {
  // Row 1 has no diversity (N/A); the last row, all loci, has no error.
  const std::vector<PlotRow> theRows = {{1, 3.5, 0.2, NAN, NAN},
                                        {2, 6.0, 0.3, 0.7, 0.02},
                                        {3, 8.0, 0.25, 0.8, 0.01},
                                        {4, 9.0, 0.1, 0.85, 0.005},
                                        {5, 9.0, 0.0, 0.86, 0.0}};
  std::string theText = "Diversity vs. Number of Loci Sampled\n---\n\n" + kSettings +
                        "#Loci_Sampled\tMean_#Genotypes\tStd_Error\tMean_Diversity\tStd_Error\n\n";
  for (const PlotRow& r : theRows) {
    // A row without diversity gets N/A in both of its last cells, so that it still has the five
    // cells of the heads.
    theText +=
        std::to_string(r.mNumLoci) + "\t" + Format(r.mMeanGenotypes) + "\t" + Format(r.mGenotypesError) + "\t" +
        (std::isfinite(r.mMeanDiversity) ? Format(r.mMeanDiversity) + "\t" + Format(r.mDiversityError) : "N/A\tN/A") +
        "\n";
  }
  WriteFile("pop.txt.plot", theText);
  EXPECT_EQ(WriteStaged([&](ResultFiles& f) {
              return WritePlotFigure("pop.txt.plot", "pop.txt", "pop.txt; 100 samplings", f);
            }),
            std::vector<std::string>{"pop.txt.plot.svg"});
  const SvgFigure theFigure = ReadFigure("pop.txt.plot.svg");

  // Genotypes in the upper panel, diversity in the lower, which ends below
  // 345 points from the bottom of the page.
  const double theMiddle = 345.0;
  // The two panels share the page, so each pass limits the axes and lines it reads to the heights
  // above or below theMiddle. Without that, the labels of both panels would be mixed into one
  // scale.
  for (const bool isGenotypes : {true, false}) {
    const double theLow = isGenotypes ? theMiddle : 0.0;
    const double theHigh = isGenotypes ? 1e9 : theMiddle;
    const AxisMap theX = ReadAxis(theFigure, true, {-1e9, 1e9, theLow, theHigh});
    const AxisMap theY = ReadAxis(theFigure, false, {-1e9, 1e9, theLow, theHigh});
    EXPECT_EQ(theX.mLabels, (std::vector<double>{1, 2, 3, 4, 5}));
    const double theTolerance = 0.1 / std::fabs(theY.mSlope);  // 0.1 points, in values

    std::vector<SvgLine> theMeans;
    for (const SvgLine& theLine : theFigure.LinesDrawnIn(kBarBlue)) {
      if (theLine.mPoints.front().second > theLow && theLine.mPoints.front().second < theHigh)
        theMeans.push_back(theLine);
    }
    // One unbroken line joins the means of a panel. Its first point decides which panel it belongs
    // to.
    ASSERT_EQ(theMeans.size(), 1u);
    std::vector<PlotRow> theShown;
    // The row without diversity is missing from the lower panel only: five points are expected in
    // the upper line and four in the lower. The points are then matched to the rows by their
    // order.
    for (const PlotRow& r : theRows) {
      if (isGenotypes || std::isfinite(r.mMeanDiversity)) theShown.push_back(r);
    }
    ASSERT_EQ(theMeans[0].mPoints.size(), theShown.size());
    for (std::size_t i = 0; i < theShown.size(); ++i) {
      const PlotRow& r = theShown[i];
      const double theMean = isGenotypes ? r.mMeanGenotypes : r.mMeanDiversity;
      const double theError = isGenotypes ? r.mGenotypesError : r.mDiversityError;
      EXPECT_NEAR(theX.ValueAt(theMeans[0].mPoints[i].first), r.mNumLoci, 0.01);
      EXPECT_NEAR(theY.ValueAt(theMeans[0].mPoints[i].second), theMean, theTolerance);
      // An error of 0 has no length to look for, so the last row is checked for its means alone.
      if (theError == 0.0) continue;
      // The error bar: a vertical line at the same x from mean - SE to mean + SE.
      bool hasBar = false;
      for (const SvgLine& theLine : theFigure.LinesDrawnIn(kInk)) {
        // Axes and ticks may be vertical lines of the same colour. Only lines at the x of this
        // mean come into question, and of those one with the right ends is enough.
        if (!theLine.IsVertical() || std::fabs(theLine.mPoints[0].first - theMeans[0].mPoints[i].first) > 0.02)
          continue;
        const double theBottom = theY.ValueAt(std::min(theLine.mPoints[0].second, theLine.mPoints[1].second));
        const double theTop = theY.ValueAt(std::max(theLine.mPoints[0].second, theLine.mPoints[1].second));
        // For the second row of genotypes, 6.0 with an error of 0.3, the bar has to run from 5.7
        // to 6.3. Both ends must fit, so a bar drawn to one side only would not pass.
        hasBar = hasBar || (std::fabs(theBottom - (theMean - theError)) < theTolerance &&
                            std::fabs(theTop - (theMean + theError)) < theTolerance);
      }
      EXPECT_TRUE(hasBar) << (isGenotypes ? "genotypes" : "diversity") << " at " << r.mNumLoci << " loci";
    }
  }
  EXPECT_TRUE(theFigure.HasTextContaining("Number of loci sampled"));
}

TEST_F(FiguresTest, ThetaHistogramLeavesOutUndefinedReplicates) {
  const std::vector<double> theReplicates = {0.01, -0.02, 0.03, 0.0, NAN, 0.05, -0.01, 0.02, 0.04, -0.03};
  std::string theText = "Calculation Theta bar, Observed Data:\n-------\n\n" + kSettings +
                        "Populations selected for analysis: 1 3\n\n---\n\nTheta:\t0.333333\n\n"
                        "Randomizations\n--------------\n\n";
  // Randomisations are numbered from 1 in the file, so the undefined value at index 4 is written
  // as Randomization #5 with N/A.
  for (std::size_t i = 0; i < theReplicates.size(); ++i) {
    theText += "Randomization #" + std::to_string(i + 1) + ":\t" +
               (std::isfinite(theReplicates[i]) ? Format(theReplicates[i]) : "N/A") + "\n";
  }
  theText += "\nP value:\t< 0.100000\n";
  WriteFile("pop.txt.1,3.theta", theText);
  EXPECT_EQ(
      WriteStaged([&](ResultFiles& f) { return WriteThetaFigure("pop.txt.1,3.theta", "pop.txt.1,3", "pop.txt", f); }),
      std::vector<std::string>{"pop.txt.1,3.theta.svg"});
  const SvgFigure theFigure = ReadFigure("pop.txt.1,3.theta.svg");
  ExpectHistogram(theFigure, theReplicates, 0.333333);
  // Nine of the ten replicates have a value. The bound keeps its sign in the title, and < 0.100000
  // is shortened to < 0.1.
  EXPECT_TRUE(theFigure.HasTextContaining("Theta over 9 randomised datasets (P < 0.1)"));
}

// Draws each figure twice from equal input and compares the whole text. Anything carried over from
// one drawing to the next, such as a running number, would show as a difference.
TEST_F(FiguresTest, SameDataGiveTheSameBytes) {
  const HistogramFigure theHistogram{"IndAssoc", kIndAssocReplicates, 0.9, "< 0.0500000", "pop.txt"};
  const std::string theFirst = DrawHistogram(theHistogram);
  std::istringstream thePairsText(PairsText(20, true));
  const std::string thePairs = DrawPairs(ReadPairs(thePairsText), "pop.txt");
  EXPECT_EQ(DrawHistogram(theHistogram), theFirst);
  // A new stream is needed, because the first one has already been read.
  std::istringstream theAgain(PairsText(20, true));
  EXPECT_EQ(DrawPairs(ReadPairs(theAgain), "pop.txt"), thePairs);
}

TEST_F(FiguresTest, FiguresThatCannotBeWrittenLeaveNothingBehind) {
  WriteFile("pop.stats", StatsText(Texts(0.9, kIndAssocReplicates), Texts(-0.01, kRBarDReplicates),
                                   std::vector<std::string>(21, "N/A"), "< 0.0500000\t0.850000\tN/A"));
  // The statistics can be read here but the folder for the figures does not exist, so the failure
  // comes from opening the output; in the second case the input itself is missing.
  EXPECT_THROW(WriteStaged([&](ResultFiles& f) {
                 return WriteDiversityFigures("pop.stats", "", "no-such-folder/pop", "pop.txt", f);
               }),
               yarl::FileOpenError);
  EXPECT_THROW(
      WriteStaged([&](ResultFiles& f) { return WriteDiversityFigures("no-such.stats", "", "pop", "pop.txt", f); }),
      yarl::FileOpenError);
  // The one entry left is pop.stats. Folders are counted as well, so the missing folder must not
  // have been created, and no temporary file may remain.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1);
}

TEST(FigureDataTest, ResultNumbersReadAsWritten) {
  struct Case {
    const char* mText;
    double mValue;
    bool mIsBound;
  };
  // A bound is read as the number after the sign, with the flag set to tell it from an exact
  // value.
  for (const Case& c : {Case{"0.512000", 0.512, false}, Case{"< 0.0101010", 0.010101, true},
                        Case{"1.00000e-05", 1e-5, false}, Case{"-3", -3.0, false}}) {
    bool isBound = false;
    EXPECT_NEAR(ReadResultNumber(c.mText, &isBound), c.mValue, 1e-12) << c.mText;
    EXPECT_EQ(isBound, c.mIsBound) << c.mText;
  }
  // N/A is a valid entry and reads as NaN, whereas text that is no number is an error. The flag
  // may be left out by callers that do not need it.
  EXPECT_TRUE(std::isnan(ReadResultNumber("N/A")));
  // Refused are a bound without its space or without its number, a number with something after it,
  // and 1e999, which is too large for a double.
  for (const char* theBad : {"", "<0.1", "< ", "0.5x", "abc", "1e999"}) {
    EXPECT_THROW(ReadResultNumber(theBad), yarl::FormatError) << theBad;
  }
}

// Looks below TESSARIN_SOURCE_DIR, or below the current folder if that is not set. A file that
// cannot be opened gives an empty text, which ReadDiversityStats refuses, so a wrong folder makes
// the test fail.
std::string ExpectedFile(const std::string& iCase, const std::string& iName) {
  const char* theSource = std::getenv("TESSARIN_SOURCE_DIR");
  std::ifstream theFile(std::string(theSource != nullptr ? theSource : ".") + "/tests/e2e/cases/" + iCase +
                        "/expected-files/" + iName);
  return std::string(std::istreambuf_iterator<char>(theFile), {});
}

// The files the interactive sessions write, read back.
TEST(FigureDataTest, ReadsTheFilesTheAnalysesWrite) {
  // These files are the expected results of the session tests, so a change of their layout that
  // the readers do not follow shows up here.
  std::istringstream theStatsText(ExpectedFile("diversity-replicates", "reps.stats"));
  const DiversityStatsData theStats = ReadDiversityStats(theStatsText);
  EXPECT_EQ(theStats.mNames,
            (std::vector<std::string>{"NumDiff", "MaxFreq", "Diver", "PrCompat", "IndAssoc", "rBarD", "rBarS"}));
  EXPECT_EQ(theStats.mReplicates.size(), 12u);
  EXPECT_DOUBLE_EQ(theStats.mObserved[theStats.Column("Diver")], 0.666667);
  EXPECT_EQ(theStats.mPValues[theStats.Column("rBarS")], "1.00000");  // a doubled P value is at most 1
  // An unknown name gives the number of columns, one past the last valid index, so a caller has to
  // compare before using it as an index.
  EXPECT_EQ(theStats.Column("Nothing"), theStats.mNames.size());

  std::istringstream thePairsText(ExpectedFile("diversity-replicates", "reps.pairs"));
  const PairsData thePairs = ReadPairs(thePairsText);
  EXPECT_EQ(thePairs.mNumLoci, 3u);
  // The lists of a PairsData run side by side: entry k of mFirst and mSecond names the pair that
  // entry k of mObserved and mPValues belongs to, here 1&2, 1&3 and 2&3.
  EXPECT_EQ(thePairs.mFirst, (std::vector<unsigned int>{1, 1, 2}));
  EXPECT_EQ(thePairs.mSecond, (std::vector<unsigned int>{2, 3, 3}));
  EXPECT_EQ(thePairs.mNumReplicates, 12u);
  EXPECT_DOUBLE_EQ(thePairs.mObserved[0], 1.0);
  EXPECT_TRUE(std::isnan(thePairs.mObserved[1]));
  // P values stay as text, which keeps the sign of a bound.
  EXPECT_EQ(thePairs.mPValues, (std::vector<std::string>{"< 1.00000", "N/A", "N/A"}));

  std::istringstream thePlotText(ExpectedFile("plot-dialogue-and-file", "plot.txt.plot"));
  const std::vector<PlotRow> theRows = ReadPlot(thePlotText);
  ASSERT_EQ(theRows.size(), 3u);
  EXPECT_EQ(theRows[2].mNumLoci, 3u);
  EXPECT_DOUBLE_EQ(theRows[2].mMeanDiversity, 0.833333);

  std::istringstream theThetaText(ExpectedFile("theta-dialogue-and-files", "theta.txt.1,3.theta"));
  const ThetaData theTheta = ReadTheta(theThetaText);
  EXPECT_DOUBLE_EQ(theTheta.mObserved, 0.333333);
  // Without randomisations there are no replicates and no P value; both stay empty, and reading
  // the file is still a success.
  EXPECT_TRUE(theTheta.mReplicates.empty());
  EXPECT_TRUE(theTheta.mPValue.empty());
}

// The tables of SNP runs, written here as the run lays them out.
TEST(FigureDataTest, ReadsWindowsAndSampledSets) {
  std::istringstream theWindows(
      "Diversity Stats in Windows:\n(opening)\n"
      "chrom\tstart\tend\tloci\tIndAssoc\tp.IndAssoc\trBarD\tp.rBarD\n"
      "chr1\t1\t1000\t4\t0.5\t0.2\t0.1\t< 0.0500000\n"
      "chr1:a\t501\t1500\t2\tN/A\tN/A\tN/A\tN/A\n");
  const std::vector<WindowRow> theRows = ReadWindows(theWindows);
  ASSERT_EQ(theRows.size(), 2u);
  // Only tabs separate the cells, so a colon in the name of a chromosome stays part of it.
  EXPECT_EQ(theRows[1].mChrom, "chr1:a");
  EXPECT_EQ(theRows[1].mStart, 501);
  EXPECT_EQ(theRows[1].mEnd, 1500);
  EXPECT_DOUBLE_EQ(theRows[0].mRBarD, 0.1);
  // The P value is kept as a number here, so the bound < 0.0500000 reads as 0.05.
  EXPECT_DOUBLE_EQ(theRows[0].mRBarDP, 0.05);
  EXPECT_TRUE(std::isnan(theRows[1].mRBarD));
  // A run without randomisations has no P columns, and its rows get NaN for the P value. rBarD is
  // then the fifth column and no longer the seventh.
  std::istringstream theUnrandomised("chrom\tstart\tend\tloci\trBarD\nc\t1\t10\t3\t0.25\n");
  EXPECT_TRUE(std::isnan(ReadWindows(theUnrandomised).at(0).mRBarDP));
  // Three cells under five heads: a row that was cut short is an error and is not filled up with
  // NaN.
  std::istringstream theShortRow("chrom\tstart\tend\tloci\trBarD\nc\t1\t10\n");
  EXPECT_THROW(ReadWindows(theShortRow), yarl::FormatError);

  std::istringstream theSamples("(opening)\nsampling\tIndAssoc\trBarD\n1\t0.3\t0.01\n2\t-0.1\tN/A\n");
  const std::vector<double> theValues = ReadSampledRBarD(theSamples);
  // The sampling whose rBarD is N/A keeps its place as NaN, so there is one value for each row of
  // the table.
  ASSERT_EQ(theValues.size(), 2u);
  EXPECT_DOUBLE_EQ(theValues[0], 0.01);
  EXPECT_TRUE(std::isnan(theValues[1]));
}

TEST(FigureDataTest, FilesOfAnotherLayoutAreRefused) {
  // Refused in turn: an empty file, a row with fewer cells than heads, a table whose first row is
  // not the observed one, and an observed value that is no number.
  for (const char* theText :
       {"", "Replicate\tA\tB\n\n1\t2\n", "Replicate\tA\n\n1\t2\n", "Replicate\tA\n\nObserved\tx\n"}) {
    std::istringstream theStream(theText);
    EXPECT_THROW(ReadDiversityStats(theStream), yarl::FormatError) << theText;
  }
  // Refused are a pair with the larger locus first, a head without the & sign, and heads with no
  // observed row after them.
  for (const char* theText : {"Replicate\t2&1\t\n\nObserved\t1\t\n", "Replicate\t1-2\t\n", "Replicate\t1&2\t\n\n"}) {
    std::istringstream theStream(theText);
    EXPECT_THROW(ReadPairs(theStream), yarl::FormatError) << theText;
  }
  std::istringstream thePlot("#Loci_Sampled\tA\tB\tC\tD\n\n1\t2\t3\n");
  EXPECT_THROW(ReadPlot(thePlot), yarl::FormatError);
  std::istringstream theTheta("Theta:\t0.1\nRandomization #1:\tx\n");
  EXPECT_THROW(ReadTheta(theTheta), yarl::FormatError);
}

TEST(FigureSubtitleTest, NamesTheDataFileAndTheGroupings) {
  auto theModel = LoadModel("1\t1\t1\n1\t2\t1\n2\t2\t2\n2\t1\t2\n1\t1\t2\n");
  // The folder is dropped from the name. A single population is still mentioned, but linkage
  // groups are not as long as no grouping has been set.
  EXPECT_EQ(FigureSubtitle("data/pop.txt", *theModel, ""), "pop.txt; 1 population (1-5)");
  // The parts are sizes in the order of the data: 2, 2 and 1 of the five isolates give the ranges
  // 1-2, 3-4 and 5. A part of one is written as a single number.
  theModel->mPops.SetParts({2, 2, 1});
  theModel->mLinkages.SetParts({2, 1});
  EXPECT_EQ(FigureSubtitle("pop.txt", *theModel, "99 randomisations"),
            "pop.txt; 3 populations (1-2, 3-4, 5); 2 linkage groups (1-2, 3); 99 randomisations");
  // Names are matched to the populations by their order and stand before the ranges.
  theModel->mPopNames = {"North", "South", "East"};
  EXPECT_EQ(FigureSubtitle("pop.txt", *theModel, ""),
            "pop.txt; 3 populations (North 1-2, South 3-4, East 5); 2 linkage groups (1-2, 3)");
}

// Positions are labelled within each chromosome: every chromosome's labels
// start again at 0 at its left edge, all labels lie on the page and none
// overlaps the next; the names stand below their chromosomes, and the legend
// says what the dots mean (the marked entry only when a window is marked).
TEST(WindowsFigureTest, PositionsAreLabelledWithinEachChromosome) {
  // Each point has the index of its chromosome, its position there, its rBarD and whether it is
  // marked. The lengths given below are 30000 and 50000, so the first chromosome takes 3/8 of the
  // width.
  const std::vector<WindowPoint> thePoints = {
      {0, 5000, 0.1, false}, {0, 25000, 0.3, true}, {1, 5000, -0.05, false}, {1, 45000, 0.2, false}};
  const SvgFigure theFigure = ParseSvg(DrawWindows(thePoints, {"chrA", "chrB"}, {30000, 50000}, "x.vcf"));
  std::vector<SvgText> theLabels;
  // These stay 0 if a name is not drawn, and the checks of their places then fail.
  double theNameA = 0;
  double theNameB = 0;
  for (const SvgText& theText : theFigure.mTexts) {
    double theValue = 0;
    if (theText.mText == "chrA") theNameA = theText.mX;
    if (theText.mText == "chrB") theNameB = theText.mX;
    // The position labels: numbers below the plot (whose bottom is at a fifth of the page's 500 points).
    if (ReadNumber(theText.mText, theValue) && theText.mY < 95) theLabels.push_back(theText);
  }
  ASSERT_GE(theLabels.size(), 4u);
  // The texts may come in any order in the document, while the checks of the last label and of the
  // gaps need them from left to right.
  std::sort(theLabels.begin(), theLabels.end(), [](const SvgText& a, const SvgText& b) { return a.mX < b.mX; });
  // 0 twice: the left edge of each chromosome; kb as the unit.
  EXPECT_EQ(std::count_if(theLabels.begin(), theLabels.end(), [](const SvgText& t) { return t.mText == "0"; }), 2);
  EXPECT_TRUE(theFigure.HasTextContaining("Position within each chromosome (kb)"));
  EXPECT_LT(theLabels.back().mX, 1000 - 15);  // the last label is on the page
  // The gap is also checked between the last label of one chromosome and the 0 that starts the
  // next, where labels are most likely to meet.
  for (std::size_t i = 1; i < theLabels.size(); ++i) EXPECT_GT(theLabels[i].mX - theLabels[i - 1].mX, 30);
  // chrA spans 3/8 of the plot, chrB the rest: each name at its middle, B's right of A's.
  EXPECT_GT(theNameA, 0);
  EXPECT_GT(theNameB, theNameA);
  EXPECT_TRUE(theFigure.HasTextContaining("a window's rBarD, at its middle"));
  EXPECT_TRUE(theFigure.HasTextContaining("a window whose P value of rBarD is at most 0.05"));
  // Neither window is marked here, so the legend has nothing to explain beyond the plain dots.
  const std::vector<WindowPoint> theUnmarked = {{0, 5000, 0.1, false}, {0, 25000, 0.3, false}};
  EXPECT_FALSE(ParseSvg(DrawWindows(theUnmarked, {"chrA"}, {30000}, "x.vcf")).HasTextContaining("at most 0.05"));
}

}  // namespace
