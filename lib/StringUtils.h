// Free string functions shared by the dialogue, the data file parser and the
// analyses. White space means space, tab, line feed, vertical tab, form feed
// and carriage return; no other byte counts.
#pragma once

#include <string>

namespace yarl {

bool isMemberOf(char iSearchChar, const char* iTargetStr);
bool isWhiteSpace(char iChar);

unsigned eraseLeadingSpace(std::string& ioTargetStr);
unsigned eraseTrailingSpace(std::string& ioTargetStr);
unsigned eraseFlankingSpace(std::string& ioTargetStr);

// Strict whole-number form: "0", or a sign or digit 1-9 followed by digits.
bool isWhole(const std::string& ikTargetStr);

// Decimal value of the text's leading number (white space, optional sign,
// digits); no digits gives 0. Saturates at the int range.
int String2Int(const std::string& iStlString);

// Decimal value of the leading number as a signed long; *oOverflow is set
// when the digits do not fit (the value is then clamped).
long String2Long(const std::string& iStlString, bool* oOverflow = nullptr);

// Removes a trailing extension: the last "." and what follows, unless that
// dot is the first character.
void stripExt(std::string& ioStr);

// Appends the pieces between delimiters to the output, keeping empty pieces;
// returns how many pieces were appended.
template <typename OutIter>
int split(const std::string& iSrcString, OutIter iResultIter, char iDelimiter) {
  int theCount = 0;
  std::string::size_type theStart = 0;
  while (true) {
    const std::string::size_type theStop = iSrcString.find(iDelimiter, theStart);
    if (theStop == std::string::npos) {
      *iResultIter++ = iSrcString.substr(theStart);
      return theCount + 1;
    }
    *iResultIter++ = iSrcString.substr(theStart, theStop - theStart);
    ++theCount;
    theStart = theStop + 1;
  }
}

}  // namespace yarl
