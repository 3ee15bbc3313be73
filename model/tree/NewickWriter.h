// The Newick text of a tree: one line ending in ";", children in the order
// of their first units, names in single quotes where Newick would read them
// otherwise (blanks, underscores, punctuation; a quote doubled), branch
// lengths in the fewest digits that read back to the same number, supports
// as the labels of internal nodes.
#pragma once

#include <string>
#include <vector>

#include "tree/PhyloTree.h"

// A unit's name as a Newick label.
std::string NewickName(const std::string& iName);

// iNames holds a name per unit.
std::string NewickText(const PhyloTree& iTree, const std::vector<std::string>& iNames);
