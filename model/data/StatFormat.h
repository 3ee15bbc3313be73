// Writing statistics to result files: a value that is not a finite number is
// written as "N/A", so an undefined statistic never looks like a result.
#pragma once

#include <iosfwd>

void WriteStat(std::ostream& ioStream, double iValue);
