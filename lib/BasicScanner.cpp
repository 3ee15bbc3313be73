/*
 * Splits character input into tokens and lines, treating each block comment as a single space.
 * ReadChar is the comment-aware layer over the raw GetChar, and the token, blank-skipping and
 * line-reading methods go through it. Lookahead works by noting the position, reading on and
 * returning with Goto, so the source must allow moving back. DetectEoln stores the line-break
 * style that ReadLine and GetLineIndex then follow, so it belongs before them.
 */
#include "BasicScanner.h"

#include "Error.h"
#include "StringUtils.h"

namespace yarl {

BasicScanner::BasicScanner() = default;

void BasicScanner::SetComments(const char* iStartToken, const char* iStopToken) {
  mStartComment = iStartToken;
  mStopComment = iStopToken;
}

void BasicScanner::SetLineComment(const char* iLineToken) { mLineComment = iLineToken; }

bool BasicScanner::isMemberOf(const char* ikCharSet, char iTestChar) { return yarl::isMemberOf(iTestChar, ikCharSet); }

bool BasicScanner::ReadChar(char& oCurrChar) {
  if (IsCommentDelim(mStartComment)) {
    SkipWhileComment();
    // A skipped comment reads as one space character.
    oCurrChar = mSpace.empty() ? ' ' : mSpace[0];
    return true;
  }
  if (!GetChar(oCurrChar)) {
    oCurrChar = '\0';
    return false;
  }
  return true;
}

// Looks at the raw next character, so the start of a comment shows as its own first character and
// not as a space.
bool BasicScanner::PeekChar(char& oNextChar) {
  const int thePosn = GetPosn();
  const bool isRead = GetChar(oNextChar);
  Goto(thePosn);
  return isRead;
}

int BasicScanner::Rewind() { return Goto(0); }

int BasicScanner::Wind() { return Goto(-1); }

bool BasicScanner::IsCommentDelim(const std::string& theDelim) {
  if (theDelim.empty()) return false;
  const int thePosn = GetPosn();
  std::string theCandidate;
  char theChar;
  while (theCandidate.size() < theDelim.size() && GetChar(theChar)) {
    theCandidate += theChar;
    if (theDelim.compare(0, theCandidate.size(), theCandidate) != 0) break;
  }
  Goto(thePosn);
  return theCandidate == theDelim;
}

void BasicScanner::SkipWhileComment() {
  if (!IsCommentDelim(mStartComment)) return;
  char theChar;
  for (std::string::size_type i = 0; i < mStartComment.size(); ++i) GetChar(theChar);
  if (mStopComment.empty()) throw ParseError("no comment stop defined", "");
  while (!IsCommentDelim(mStopComment)) {
    if (!GetChar(theChar)) throw EndOfFileError("the text ends inside a comment", "");
  }
  for (std::string::size_type i = 0; i < mStopComment.size(); ++i) GetChar(theChar);
}

// Returns the first character outside the set and leaves it unread for the next call; at the end
// of input the result is the '\0' that ReadChar stores.
char BasicScanner::ConsumeWhile(const char* iCharSet) {
  char theChar;
  while (ReadChar(theChar)) {
    if (!isMemberOf(iCharSet, theChar)) {
      UnreadChar(theChar);
      return theChar;
    }
  }
  return theChar;
}

char BasicScanner::ConsumeSpace() { return ConsumeWhile(mSpace.c_str()); }

// The delimiter is returned but never added to the token. At the end of input the token keeps what
// was gathered so far.
char BasicScanner::Read(std::string& ioToken, const char* iDelimiters, bool iEatDelimiter) {
  ioToken.clear();
  char theChar;
  while (ReadChar(theChar)) {
    if (isMemberOf(iDelimiters, theChar)) {
      if (!iEatDelimiter) UnreadChar(theChar);
      return theChar;
    }
    ioToken += theChar;
  }
  return '\x7F';
}

char BasicScanner::ReadUntil(std::string& ioToken, const char* iCharSet, bool iEatDelimiter) {
  const char theResult = Read(ioToken, iCharSet, iEatDelimiter);
  // Read reports the end of input as 127; here the end is a question mark.
  return *this ? theResult : '?';
}

void BasicScanner::ReadLine(std::string& ioLine, bool iEatSpace) {
  ioLine.clear();
  if (iEatSpace) ConsumeSpace();
  char theChar;
  switch (mEolnType) {
    case kEoln_Unknown:
      Read(ioLine, "\n\r", false);
      // A line feed, optionally followed by a carriage return, or a lone
      // carriage return ends the line.
      if (ReadChar(theChar) && theChar == '\n' && ReadChar(theChar) && theChar != '\r') UnreadChar(theChar);
      break;
    case kEoln_Dos:
      Read(ioLine, "\n", false);
      if (ReadChar(theChar) && ReadChar(theChar) && theChar != '\r') UnreadChar(theChar);
      break;
    case kEoln_Mac:
      Read(ioLine, "\r", false);
      ReadChar(theChar);
      break;
    case kEoln_Unix:
      Read(ioLine, "\n", false);
      ReadChar(theChar);
      break;
  }
  if (iEatSpace) {
    while (!ioLine.empty() && isMemberOf(mSpace.c_str(), ioLine.back())) ioLine.pop_back();
  }
}

eoln_t BasicScanner::DetectEoln() {
  eoln_t theResult = kEoln_Unknown;
  bool isDecided = false;
  // Rewind hands back the position held before the move, which the closing Goto restores.
  const int thePosn = Rewind();
  char theChar;
  while (!isDecided && GetChar(theChar)) {
    if (theChar == '\n') {
      char theNext;
      isDecided = true;
      // A line feed that ends the text decides nothing more.
      if (PeekChar(theNext)) theResult = theNext == '\r' ? kEoln_Dos : kEoln_Unix;
    } else if (theChar == '\r') {
      isDecided = true;
      theResult = kEoln_Mac;
    }
  }
  Goto(thePosn);
  mEolnType = theResult;
  return theResult;
}

// Gives a one-based line number by counting the breaks before the current position: just after the
// line feed in "a\nb" one is counted, giving 2. Each call reads again from the start, so its cost
// grows with the position.
unsigned int BasicScanner::GetLineIndex() {
  const int thePosn = Rewind();
  unsigned int theNumCR = 0;
  unsigned int theNumLF = 0;
  char theChar;
  // Re-read up to the position; a failed source (-1) re-reads to the end.
  while (GetPosn() != thePosn && GetChar(theChar)) {
    if (theChar == '\r') ++theNumCR;
    if (theChar == '\n') ++theNumLF;
  }
  switch (mEolnType) {
    case kEoln_Unknown:
      if (theNumCR != 0) return theNumCR + 1;
      return theNumLF + 1;
    case kEoln_Dos:
    case kEoln_Mac:
      return theNumCR + 1;
    case kEoln_Unix:
      return theNumLF + 1;
  }
  return theNumLF + 1;
}

}  // namespace yarl
