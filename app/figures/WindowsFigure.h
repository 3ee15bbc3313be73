// rBarD along the genome: one dot a window at its middle, chromosomes side
// by side in the file's order, each with its own position labels and its
// name below, windows whose P value is at most 0.05 marked in the observed
// colour, and a legend saying so.
#pragma once

#include <string>
#include <vector>

struct WindowPoint {
  std::size_t mChrom = 0;      // index into the chromosome names
  double mMiddle = 0.0;        // base pairs along its chromosome
  double mRBarD = 0.0;         // not a number: left out
  bool mIsSignificant = false;  // P <= 0.05
};

// True when at least one window has a finite rBarD.
bool CanDrawWindows(const std::vector<WindowPoint>& iPoints);

// The SVG document of the figure; iChromLengths gives each chromosome's
// width on the page (its last window's end).
std::string DrawWindows(const std::vector<WindowPoint>& iPoints, const std::vector<std::string>& iChromNames,
                        const std::vector<double>& iChromLengths, const std::string& iSubtitle);
