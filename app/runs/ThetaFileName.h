// The name of a theta file: the data file name (extension kept), then ".",
// "all" or the numbers of the chosen populations, and ".theta". A list too
// long for any file name is written with ranges ("1-5,7,9-12").
#pragma once

#include <string>

#include "plot/Combination.h"

// The chosen populations (positions from 0, sorted) as numbers from 1
// separated by ",", runs of three or more consecutive numbers as ranges when
// iAsRanges.
std::string FormPopList(const Combination& iSortedPops, bool iAsRanges);

// The suffix of the theta file: ".all.theta", ".1,3.theta", or with ranges when too long.
std::string FormThetaFileSuffix(const Combination& iSortedPops, bool iIsAll);

std::string FormThetaFileName(const std::string& iDataPath, const Combination& iSortedPops, bool iIsAll);

// The name of a result file: yarl::FormOutputName, whole.
std::string FormFittedOutputName(const std::string& iDataPath, const std::string& iSuffix, bool iKeepExt);
