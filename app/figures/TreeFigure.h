// The drawing of a tree as a rectangular dendrogram, the root on the left:
// tips labelled with their names in their population's colour, a legend of
// the populations, the supports of 50 and more beside their nodes, and a
// scale bar in units of the distance. The page grows with the tips, so that
// the names keep one size however many there are.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tree/PhyloTree.h"

struct TreeFigure {
  std::string mTitle;
  std::string mSubtitle;
  std::vector<std::string> mNames;     // of the units
  std::vector<std::size_t> mUnitPops;  // each unit's population
  std::vector<std::string> mPopNames;
};

// The SVG document.
std::string DrawTreeSvg(const PhyloTree& iTree, const TreeFigure& iFigure);
