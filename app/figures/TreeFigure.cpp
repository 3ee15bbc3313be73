#include "figures/TreeFigure.h"

#include <plstream.h>

#include <algorithm>
#include <cmath>

#include "Assert.h"
#include "figures/FigurePage.h"

namespace {

// The populations' colours, in turn, after the page's own palette.
constexpr PLINT kPopColours[][3] = {{78, 121, 167},  {242, 142, 43}, {225, 87, 89},  {118, 183, 178},
                                    {89, 161, 79},   {237, 201, 72}, {176, 122, 161}, {255, 157, 167},
                                    {156, 117, 95},  {186, 176, 172}, {27, 158, 119}, {117, 112, 179}};
constexpr std::size_t kNumPopColours = sizeof kPopColours / sizeof kPopColours[0];

// Sizes in points.
constexpr double kRow = 12.0;          // between two tips
constexpr double kTop = 70.0;          // above the first tip: title and subtitle
constexpr double kBottom = 50.0;       // below the last tip: the scale bar
constexpr double kLegendRow = 14.0;    // a population in the legend
constexpr double kLeft = 30.0;         // left of the root
constexpr double kTreeWidth = 700.0;   // from the root to the farthest tip
constexpr double kNameScale = 0.6;     // letters of the names, relative to the page's default
constexpr double kLetterWidth = 6.5;   // points, about a letter of a name
constexpr double kSupportScale = 0.5;  // letters of the supports
constexpr int kMinSupport = 50;        // smaller supports are not shown

// A length for the scale bar: 1, 2 or 5 times a power of ten, about a fifth of iSpan.
double ScaleLength(double iSpan) {
  const double theRaw = iSpan / 5;
  const double thePower = std::pow(10.0, std::floor(std::log10(theRaw)));
  for (const double theMultiple : {1.0, 2.0, 5.0}) {
    if (theRaw <= theMultiple * thePower * 1.5) return theMultiple * thePower;
  }
  return 10.0 * thePower;
}

void Line(plstream& ioPls, double x1, double y1, double x2, double y2) {
  PLFLT theXs[2] = {x1, x2};
  PLFLT theYs[2] = {y1, y2};
  ioPls.line(2, theXs, theYs);
}

}  // namespace

std::string DrawTreeSvg(const PhyloTree& iTree, const TreeFigure& iFigure) {
  YARL_ASSERT(iFigure.mNames.size() == iTree.mNumUnits && iFigure.mUnitPops.size() == iTree.mNumUnits);
  const std::size_t theNumNodes = iTree.mNodes.size();
  // Depths from the root, and the tips' order: children by their first unit, as in the Newick text.
  std::vector<double> theDepth(theNumNodes, 0.0);
  std::vector<std::size_t> theFirst(theNumNodes, iTree.mNumUnits);
  const std::vector<int> thePostOrder = iTree.PostOrder();
  for (const int v : thePostOrder) {
    const auto i = static_cast<std::size_t>(v);
    if (iTree.IsTip(v)) theFirst[i] = i;
    const int p = iTree.mNodes[i].mParent;
    if (p >= 0) theFirst[static_cast<std::size_t>(p)] = std::min(theFirst[static_cast<std::size_t>(p)], theFirst[i]);
  }
  for (auto v = thePostOrder.rbegin(); v != thePostOrder.rend(); ++v) {
    const TreeNode& theNode = iTree.mNodes[static_cast<std::size_t>(*v)];
    if (theNode.mParent >= 0) theDepth[static_cast<std::size_t>(*v)] = theDepth[static_cast<std::size_t>(theNode.mParent)] + theNode.mLength;
  }
  std::vector<double> theRank(theNumNodes, 0.0);  // tips 0, 1, ... from the top; a node midway between its outer children
  double theNextTip = 0.0;
  std::vector<int> theStack{iTree.mRoot};
  std::vector<int> theTipOrder;
  while (!theStack.empty()) {
    const int v = theStack.back();
    theStack.pop_back();
    if (iTree.IsTip(v)) {
      theRank[static_cast<std::size_t>(v)] = theNextTip++;
      theTipOrder.push_back(v);
      continue;
    }
    std::vector<int> theChildren = iTree.mNodes[static_cast<std::size_t>(v)].mChildren;
    std::sort(theChildren.begin(), theChildren.end(),
              [&](int a, int b) { return theFirst[static_cast<std::size_t>(a)] < theFirst[static_cast<std::size_t>(b)]; });
    for (auto c = theChildren.rbegin(); c != theChildren.rend(); ++c) theStack.push_back(*c);
  }
  for (const int v : thePostOrder) {
    if (iTree.IsTip(v)) continue;
    double theLow = 1e300;
    double theHigh = -1e300;
    for (const int c : iTree.mNodes[static_cast<std::size_t>(v)].mChildren) {
      theLow = std::min(theLow, theRank[static_cast<std::size_t>(c)]);
      theHigh = std::max(theHigh, theRank[static_cast<std::size_t>(c)]);
    }
    theRank[static_cast<std::size_t>(v)] = (theLow + theHigh) / 2;
  }

  // The page: the tree, the names right of it, the legend below the scale bar.
  std::size_t theLongestName = 1;
  for (const std::string& theName : iFigure.mNames) theLongestName = std::max(theLongestName, theName.size());
  for (const std::string& theName : iFigure.mPopNames) theLongestName = std::max(theLongestName, theName.size());
  const double theWidth = std::max(640.0, kLeft + kTreeWidth + 10.0 + kLetterWidth * static_cast<double>(theLongestName) + 20.0);
  const double theLegendHeight = kLegendRow * static_cast<double>(iFigure.mPopNames.size()) + 10.0;
  const double theHeight = kTop + kRow * static_cast<double>(iTree.mNumUnits) + kBottom + theLegendHeight;
  // Plain variables, not a structured binding: lambdas capture them on every compiler.
  const double theMinDepth = *std::min_element(theDepth.begin(), theDepth.end());
  const double theMaxDepth = *std::max_element(theDepth.begin(), theDepth.end());
  const double theSpan = theMaxDepth - theMinDepth > 0 ? theMaxDepth - theMinDepth : 1.0;
  const double theScale = kTreeWidth / theSpan;
  const auto theX = [&](int v) { return kLeft + (theDepth[static_cast<std::size_t>(v)] - theMinDepth) * theScale; };
  const auto theY = [&](int v) { return theHeight - kTop - kRow * theRank[static_cast<std::size_t>(v)]; };

  FigurePage thePage(static_cast<int>(std::ceil(theWidth)), static_cast<int>(std::ceil(theHeight)));
  plstream& thePls = thePage.Pls();
  const PLINT theFirstPopColour = kNumColours;
  thePls.scmap0n(kNumColours + static_cast<PLINT>(kNumPopColours));
  thePls.scol0(kColour_Paper, 255, 255, 255);
  thePls.scol0(kColour_Ink, 0, 0, 0);
  for (std::size_t c = 0; c < kNumPopColours; ++c) {
    thePls.scol0(theFirstPopColour + static_cast<PLINT>(c), kPopColours[c][0], kPopColours[c][1], kPopColours[c][2]);
  }
  const auto thePopColour = [&](std::size_t iPop) { return theFirstPopColour + static_cast<PLINT>(iPop % kNumPopColours); };
  thePls.vpor(0.0, 1.0, 0.0, 1.0);
  thePls.wind(0.0, theWidth, 0.0, theHeight);

  thePls.col0(kColour_Ink);
  thePls.schr(0.0, 1.1);
  thePls.ptex(theWidth / 2, theHeight - 22.0, 1.0, 0.0, 0.5, PlotText(iFigure.mTitle).c_str());
  thePls.schr(0.0, 0.75);
  thePls.ptex(theWidth / 2, theHeight - 42.0, 1.0, 0.0, 0.5, PlotText(iFigure.mSubtitle).c_str());

  // Branches: a horizontal line to each node, a vertical one across each node's children.
  thePls.width(1.0);
  for (std::size_t i = 0; i < theNumNodes; ++i) {
    const int v = static_cast<int>(i);
    const TreeNode& theNode = iTree.mNodes[i];
    if (theNode.mParent >= 0) Line(thePls, theX(theNode.mParent), theY(v), theX(v), theY(v));
    if (theNode.mChildren.empty()) continue;
    double theLow = 1e300;
    double theHigh = -1e300;
    for (const int c : theNode.mChildren) {
      theLow = std::min(theLow, theY(c));
      theHigh = std::max(theHigh, theY(c));
    }
    Line(thePls, theX(v), theLow, theX(v), theHigh);
  }
  // Supports, left of their nodes and just above the branch.
  thePls.schr(0.0, kSupportScale);
  for (std::size_t i = 0; i < theNumNodes; ++i) {
    const int theSupport = iTree.mNodes[i].mSupport;
    if (theSupport < kMinSupport) continue;
    const int v = static_cast<int>(i);
    thePls.ptex(theX(v) - 2.0, theY(v) + 4.0, 1.0, 0.0, 1.0, std::to_string(theSupport).c_str());
  }
  // The names, in their population's colour.
  thePls.schr(0.0, kNameScale);
  for (const int v : theTipOrder) {
    const auto u = static_cast<std::size_t>(v);
    thePls.col0(thePopColour(iFigure.mUnitPops[u]));
    thePls.ptex(theX(v) + 4.0, theY(v), 1.0, 0.0, 0.0, PlotText(iFigure.mNames[u]).c_str());
  }

  // The scale bar under the tree, and the legend under it.
  thePls.col0(kColour_Ink);
  const double theBarLength = ScaleLength(theSpan);
  const double theBarY = kBottom / 2 + theLegendHeight;
  Line(thePls, kLeft, theBarY, kLeft + theBarLength * theScale, theBarY);
  Line(thePls, kLeft, theBarY - 3.0, kLeft, theBarY + 3.0);
  Line(thePls, kLeft + theBarLength * theScale, theBarY - 3.0, kLeft + theBarLength * theScale, theBarY + 3.0);
  thePls.ptex(kLeft + theBarLength * theScale + 6.0, theBarY, 1.0, 0.0, 0.0, FigureNumber(theBarLength).c_str());
  for (std::size_t p = 0; p < iFigure.mPopNames.size(); ++p) {
    const double y = theLegendHeight - kLegendRow * (static_cast<double>(p) + 1.0);
    PLFLT theXs[4] = {kLeft, kLeft + 10.0, kLeft + 10.0, kLeft};
    PLFLT theYs[4] = {y - 4.0, y - 4.0, y + 6.0, y + 6.0};
    thePls.col0(thePopColour(p));
    thePls.fill(4, theXs, theYs);
    thePls.col0(kColour_Ink);
    thePls.ptex(kLeft + 16.0, y + 1.0, 1.0, 0.0, 0.0, PlotText(iFigure.mPopNames[p]).c_str());
  }
  thePls.schr(0.0, 1.0);
  return thePage.Finish();
}
