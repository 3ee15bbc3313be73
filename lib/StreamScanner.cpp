/*
 * Adapts a standard input stream to the scanner interface; reads and position queries refuse once
 * the stream has failed, until Goto clears that state.
 */
#include "StreamScanner.h"

namespace yarl {

StreamScanner::StreamScanner(std::istream& iStream) : mSrcStreamP(&iStream) {}

bool StreamScanner::GetChar(char& oCurrChar) {
  if (!*this) return false;
  char theChar;
  if (!mSrcStreamP->get(theChar)) return false;
  oCurrChar = theChar;
  return true;
}

void StreamScanner::UnreadChar(char iLastChar) { mSrcStreamP->putback(iLastChar); }

int StreamScanner::GetPosn() {
  if (!*this) return -1;
  return static_cast<int>(mSrcStreamP->tellg());
}

int StreamScanner::Goto(int iPosn) {
  const int thePrevPosn = GetPosn();
  // A failed stream ignores seekg, so the state is cleared first, but only after GetPosn has seen
  // it.
  mSrcStreamP->clear();
  if (iPosn == -1) {
    mSrcStreamP->seekg(0, std::ios::end);
  } else {
    mSrcStreamP->seekg(iPosn, std::ios::beg);
  }
  return thePrevPosn;
}

StreamScanner::operator bool() const { return mSrcStreamP != nullptr && !mSrcStreamP->fail(); }

}  // namespace yarl
