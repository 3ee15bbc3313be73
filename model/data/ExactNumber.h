// Doubles as text that reads back to the same bits: written in hexadecimal
// (or nan, inf), as the tallies of pieces of a run keep their observed values.
#pragma once

#include <iosfwd>

void WriteExact(std::ostream& ioStream, double iValue);
// Reads the next word as a double; false when it is not one, whole.
bool ReadExact(std::istream& ioStream, double& oValue);
