// Reading back the SVG documents of the figures, for their tests: the text
// elements (decoded, with the point they are anchored at) and the polylines
// (stroke, fill, points), all in the drawing's page coordinates, y upwards;
// and the map from values to page coordinates that an axis's tick labels
// give, so a test checks a mark against the axis a reader sees.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

struct SvgText {
  std::string mText;
  double mX = 0.0;
  double mY = 0.0;
};

struct SvgLine {
  std::string mStroke;
  std::string mFill;  // "none" for an open line
  std::vector<std::pair<double, double>> mPoints;
  bool IsVertical() const { return mPoints.size() == 2 && mPoints[0].first == mPoints[1].first; }
};

struct SvgFigure {
  std::vector<SvgText> mTexts;
  std::vector<SvgLine> mLines;

  std::vector<SvgLine> LinesFilledWith(const std::string& iColour) const {
    std::vector<SvgLine> theLines;
    for (const SvgLine& theLine : mLines) {
      if (theLine.mFill == iColour) theLines.push_back(theLine);
    }
    return theLines;
  }
  std::vector<SvgLine> LinesDrawnIn(const std::string& iColour) const {
    std::vector<SvgLine> theLines;
    for (const SvgLine& theLine : mLines) {
      if (theLine.mStroke == iColour && theLine.mFill == "none") theLines.push_back(theLine);
    }
    return theLines;
  }
  bool HasTextContaining(const std::string& iPart) const {
    for (const SvgText& theText : mTexts) {
      if (theText.mText.find(iPart) != std::string::npos) return true;
    }
    return false;
  }
};

// "&#x2264;" and the like, as UTF-8.
inline std::string DecodeCharacterReferences(const std::string& iText) {
  static const std::regex kReference("&#x([0-9a-fA-F]+);");
  std::string theText;
  auto theStart = iText.cbegin();
  for (std::sregex_iterator it(iText.begin(), iText.end(), kReference), theEnd; it != theEnd; ++it) {
    theText.append(theStart, (*it)[0].first);
    theStart = (*it)[0].second;
    const unsigned long c = std::stoul((*it)[1].str(), nullptr, 16);
    if (c < 0x80) {
      theText += static_cast<char>(c);
    } else if (c < 0x800) {
      theText += static_cast<char>(0xC0 | (c >> 6));
      theText += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      theText += static_cast<char>(0xE0 | (c >> 12));
      theText += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      theText += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  theText.append(theStart, iText.cend());
  return theText;
}

inline SvgFigure ParseSvg(const std::string& iSvg) {
  SvgFigure theFigure;
  static const std::regex kText(R"re(<text([^>]*)>([\s\S]*?)</text>)re");
  static const std::regex kAnchor(R"re(transform="matrix\(\S+ \S+ \S+ \S+ (\S+) (\S+)\)")re");
  static const std::regex kTag("<[^>]*>");
  for (std::sregex_iterator it(iSvg.begin(), iSvg.end(), kText), theEnd; it != theEnd; ++it) {
    const std::string theAttributes = (*it)[1].str();
    std::smatch theAnchor;
    if (!std::regex_search(theAttributes, theAnchor, kAnchor)) continue;
    const std::string theContent = std::regex_replace((*it)[2].str(), kTag, "");
    theFigure.mTexts.push_back(
        {DecodeCharacterReferences(theContent), std::stod(theAnchor[1].str()), std::stod(theAnchor[2].str())});
  }
  static const std::regex kLine(R"re(<polyline([\s\S]*?)/>)re");
  static const std::regex kStroke(R"re(\bstroke="([^"]*)")re");
  static const std::regex kFill(R"re(\bfill="([^"]*)")re");
  static const std::regex kPoints(R"re(\bpoints="([^"]*)")re");
  static const std::regex kPoint(R"re(([-0-9.]+),([-0-9.]+))re");
  for (std::sregex_iterator it(iSvg.begin(), iSvg.end(), kLine), theEnd; it != theEnd; ++it) {
    const std::string theAttributes = (*it)[1].str();
    std::smatch theStroke;
    std::smatch theFill;
    std::smatch thePoints;
    if (!std::regex_search(theAttributes, theStroke, kStroke) || !std::regex_search(theAttributes, theFill, kFill) ||
        !std::regex_search(theAttributes, thePoints, kPoints)) {
      continue;
    }
    SvgLine theLine{theStroke[1].str(), theFill[1].str(), {}};
    const std::string theList = thePoints[1].str();
    for (std::sregex_iterator p(theList.begin(), theList.end(), kPoint); p != std::sregex_iterator(); ++p) {
      theLine.mPoints.emplace_back(std::stod((*p)[1].str()), std::stod((*p)[2].str()));
    }
    theFigure.mLines.push_back(theLine);
  }
  return theFigure;
}

// The whole text as a number, or false.
inline bool ReadNumber(const std::string& iText, double& oValue) {
  char* theEnd = nullptr;
  oValue = std::strtod(iText.c_str(), &theEnd);
  return !iText.empty() && theEnd == iText.c_str() + iText.size();
}

// value -> page coordinate along one axis.
struct AxisMap {
  double mSlope = 0.0;
  double mOffset = 0.0;
  std::vector<double> mLabels;  // the tick label values, in page order
  double At(double iValue) const { return mSlope * iValue + mOffset; }
  double ValueAt(double iCoordinate) const { return (iCoordinate - mOffset) / mSlope; }
};

// A part of the page: x from mLowX to mHighX, y from mLowY to mHighY.
struct PageRegion {
  double mLowX = -1e9;
  double mHighX = 1e9;
  double mLowY = -1e9;
  double mHighY = 1e9;
  bool Holds(const SvgText& iText) const {
    return iText.mX >= mLowX && iText.mX <= mHighX && iText.mY >= mLowY && iText.mY <= mHighY;
  }
};

// The axis whose tick labels are the numbers anchored at the same height
// (x axis) or the same x (y axis), taken among the texts anchored in
// iRegion; the group with most labels wins. Fails the test unless every
// label lies on one straight line.
inline AxisMap ReadAxis(const SvgFigure& iFigure, bool iIsXAxis, const PageRegion& iRegion = {}) {
  std::map<long, std::vector<std::pair<double, double>>> theGroups;  // rounded common coordinate -> (value, position)
  for (const SvgText& theText : iFigure.mTexts) {
    double theValue = 0.0;
    if (!iRegion.Holds(theText) || !ReadNumber(theText.mText, theValue)) continue;
    const double theCommon = iIsXAxis ? theText.mY : theText.mX;
    theGroups[std::lround(theCommon * 10.0)].emplace_back(theValue, iIsXAxis ? theText.mX : theText.mY);
  }
  AxisMap theMap;
  const std::vector<std::pair<double, double>>* theBest = nullptr;
  for (const auto& [theCommon, theLabels] : theGroups) {
    if (theBest == nullptr || theLabels.size() > theBest->size()) theBest = &theLabels;
  }
  if (theBest == nullptr || theBest->size() < 2) {
    ADD_FAILURE() << "an axis without two numeric tick labels";
    return theMap;
  }
  const auto& [theFirstValue, theFirstAt] = theBest->front();
  const auto& [theLastValue, theLastAt] = theBest->back();
  theMap.mSlope = (theLastAt - theFirstAt) / (theLastValue - theFirstValue);
  theMap.mOffset = theFirstAt - theMap.mSlope * theFirstValue;
  for (const auto& [theValue, theAt] : *theBest) {
    EXPECT_NEAR(theMap.At(theValue), theAt, 0.05) << "tick label " << theValue << " off the axis";
    theMap.mLabels.push_back(theValue);
  }
  return theMap;
}
