// The drawing of a minimum spanning network with Graphviz (its C library;
// neato layout, sfdp above 400 genotypes): a circle per genotype whose area grows with its isolates,
// cut in wedges by population, edges as long as their distance and labelled
// with it, a label beside each circle where there is room for it, and above
// the network a title and a legend of the populations. The page grows with
// the network up to a size viewers open (larger drawings are scaled down).
// The layout starts from the seed, so the same network and seed give the
// same bytes.
#pragma once

#include <string>
#include <vector>

#include "distance/GenotypeNetwork.h"

struct NetworkDrawing {
  std::string mTitle;                    // the first line above the network
  std::vector<std::string> mPopNames;    // the legend's entries, one per population in order
  std::vector<std::string> mNodeLabels;  // one per genotype of the network; empty: no labels
  long mSeed = 1;                        // where the layout starts
};

// The most inches a side of the page takes; a larger drawing is scaled down.
inline constexpr double kMaxNetworkPageInches = 40.0;

// The SVG text. Throws yarl::Error when Graphviz cannot lay out or render.
std::string DrawNetworkSvg(const GenotypeNetwork& iNetwork, const NetworkDrawing& iDrawing);
