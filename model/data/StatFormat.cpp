/*
 * Finite values follow the precision and flags already set on the stream.
 */
#include "data/StatFormat.h"

#include <cmath>
#include <ostream>

void WriteStat(std::ostream& ioStream, double iValue) {
  if (std::isfinite(iValue)) {
    ioStream << iValue;
  } else {
    ioStream << "N/A";
  }
}
