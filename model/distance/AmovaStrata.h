// How the isolates of an AMOVA are nested: from the dataset's populations,
// or from a strata file. A strata file is a header line naming the levels
// from the highest, e.g. "isolate region population", then a line per
// isolate: its name and its level values, separated by tabs or spaces. At
// most two levels follow the isolates; the lower is the populations. Lines
// of isolates not in the data are ignored.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "distance/Amova.h"

class Partition;

// One level: every isolate in its population.
AmovaDesign DesignFromPopulations(const Partition& iPops);

// Populations within the regions named for each population (a GenAlEx
// file's regions), numbered in order of first appearance; one level when
// fewer than two regions are named.
AmovaDesign DesignFromRegions(const Partition& iPops, const std::vector<std::string>& iRegionOfPop);

// A nested design read from a strata file; *oNote receives its levels
// ("region > population"). Throws yarl::Error naming the line for a
// malformed file, an isolate of iIsolateNames it does not list, or a
// population found in two regions. The populations' names, in the order of
// their numbers, go to *oPopNames when given.
AmovaDesign DesignFromStrata(std::istream& iStrata, const std::vector<std::string>& iIsolateNames, std::string* oNote,
                             std::vector<std::string>* oPopNames = nullptr);
