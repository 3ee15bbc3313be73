// The figure of a clone calling: the histogram of the distances between
// multilocus genotypes, each pair once, with the distances at which the
// chosen algorithm merged clusters marked under the axis, and the threshold
// (or, without one, the suggested threshold) as a labelled vertical line.
// A gap between the pairs within clones and those between them is where a
// threshold belongs.
#pragma once

#include <string>
#include <vector>

struct ClonesFigure {
  std::vector<double> mDistances;  // between genotypes; NaN ones are left out
  std::vector<double> mMerges;     // of the algorithm chosen
  std::string mAlgorithm;          // its keyword
  std::string mMethod;             // the distance's keyword, the x axis title
  double mThreshold = 0.0;         // NaN: none to mark
  bool mIsSuggested = false;       // the threshold marked is the suggested one
  std::string mSubtitle;
};

// True when there is a finite distance to draw.
bool CanDrawClonesFigure(const ClonesFigure& iFigure);

// The SVG document; CanDrawClonesFigure must hold.
std::string DrawClonesFigure(const ClonesFigure& iFigure);
