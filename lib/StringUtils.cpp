/*
 * Tests, trims and converts strings by scanning their characters directly. isWhiteSpace decides
 * what the trimming functions remove and what String2Long skips; String2Int builds on String2Long
 * and narrows its result. The trimming functions change their argument in place and return the
 * number of characters removed.
 */
#include "StringUtils.h"

#include <climits>
#include <cstring>

#include "ContainerUtils.h"

namespace yarl {

bool isMemberOf(char iSearchChar, const char* iTargetStr) {
  return isMemberOf(iSearchChar, iTargetStr, iTargetStr + std::strlen(iTargetStr));
}

bool isWhiteSpace(char iChar) { return isMemberOf(iChar, " \t\n\v\f\r"); }

unsigned eraseLeadingSpace(std::string& ioTargetStr) {
  std::string::size_type theCount = 0;
  while (theCount < ioTargetStr.size() && isWhiteSpace(ioTargetStr[theCount])) ++theCount;
  ioTargetStr.erase(0, theCount);
  return static_cast<unsigned>(theCount);
}

unsigned eraseTrailingSpace(std::string& ioTargetStr) {
  unsigned theCount = 0;
  while (!ioTargetStr.empty() && isWhiteSpace(ioTargetStr.back())) {
    ioTargetStr.pop_back();
    ++theCount;
  }
  return theCount;
}

unsigned eraseFlankingSpace(std::string& ioTargetStr) {
  // Trailing space goes first, so a string of nothing but space is emptied here and its characters
  // are not counted twice.
  const unsigned theTrailing = eraseTrailingSpace(ioTargetStr);
  return theTrailing + eraseLeadingSpace(ioTargetStr);
}

bool isWhole(const std::string& ikTargetStr) {
  static const char kValidChars[] = "+-1234567890";
  if (ikTargetStr == "0") return true;
  if (ikTargetStr.empty()) return false;
  // The first character may be any valid character but the final "0".
  if (!isMemberOf(ikTargetStr[0], kValidChars, kValidChars + sizeof(kValidChars) - 2)) return false;
  for (std::string::size_type i = 1; i < ikTargetStr.size(); ++i) {
    if (ikTargetStr[i] < '0' || ikTargetStr[i] > '9') return false;
  }
  return true;
}

long String2Long(const std::string& iStlString, bool* oOverflow) {
  std::string::size_type thePos = 0;
  while (thePos < iStlString.size() && isWhiteSpace(iStlString[thePos])) ++thePos;
  bool isNegative = false;
  if (thePos < iStlString.size() && (iStlString[thePos] == '+' || iStlString[thePos] == '-')) {
    isNegative = iStlString[thePos] == '-';
    ++thePos;
  }
  // Accumulate towards the negative side, which holds one more value.
  long theValue = 0;
  bool isOverflow = false;
  for (; thePos < iStlString.size() && iStlString[thePos] >= '0' && iStlString[thePos] <= '9'; ++thePos) {
    const int theDigit = iStlString[thePos] - '0';
    // Division truncates towards zero, so this tests whether the next step would pass LONG_MIN
    // before taking it. With a 64-bit long, -922337203685477580 accepts the digit 8 but not 9.
    // After an overflow the value stays at LONG_MIN and the remaining digits are only skipped.
    if (theValue < (LONG_MIN + theDigit) / 10) {
      isOverflow = true;
      theValue = LONG_MIN;
    } else if (!isOverflow) {
      theValue = theValue * 10 - theDigit;
    }
  }
  if (!isNegative) {
    // LONG_MIN has no positive counterpart, so negating it would overflow.
    if (theValue == LONG_MIN) {
      isOverflow = true;
      theValue = LONG_MAX;
    } else {
      theValue = -theValue;
    }
  }
  if (oOverflow != nullptr) *oOverflow = isOverflow;
  return theValue;
}

int String2Int(const std::string& iStlString) {
  const long theValue = String2Long(iStlString);
  if (theValue > INT_MAX) return INT_MAX;
  if (theValue < INT_MIN) return INT_MIN;
  return static_cast<int>(theValue);
}

void stripExt(std::string& ioStr) {
  // "a.tar.gz" becomes "a.tar", while ".rc" stays whole.
  const std::string::size_type theDot = ioStr.rfind('.');
  if (theDot != std::string::npos && theDot != 0) ioStr.erase(theDot);
}

}  // namespace yarl
