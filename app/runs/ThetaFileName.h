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

std::string FormThetaFileName(const std::string& iDataPath, const Combination& iSortedPops, bool iIsAll);
