/*
 * Writes doubles as hexadecimal floating text and parses them back with strtod.
 */
#include "data/ExactNumber.h"

#include <cstdlib>
#include <istream>
#include <ostream>
#include <string>

void WriteExact(std::ostream& ioStream, double iValue) { ioStream << std::hexfloat << iValue << std::defaultfloat; }

bool ReadExact(std::istream& ioStream, double& oValue) {
  std::string theWord;
  if (!(ioStream >> theWord)) return false;
  char* theEnd = nullptr;
  oValue = std::strtod(theWord.c_str(), &theEnd);
  // Trailing characters stop strtod early, so "1.5x" returns false.
  return theEnd == theWord.c_str() + theWord.size();
}
