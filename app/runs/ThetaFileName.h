// The name of a theta file: the data file name (extension kept), then ".",
// "all" or the numbers of the chosen populations, and ".theta". A list too
// long for the length limit is written with ranges ("1-5,7,9-12"); if even
// that is too long, the file name is the suffix alone, without its leading
// dot, beside the data file.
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

// The name yarl::FormOutputName gives when the suffix fits the length limit
// with at least one character of the name before it, else the suffix alone
// without its leading dot, beside the data file. The suffixes of the other
// result files always fit.
std::string FormFittedOutputName(const std::string& iDataPath, const std::string& iSuffix, bool iKeepExt);
