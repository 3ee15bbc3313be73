// StreamScanner: a BasicScanner over an input character stream, which it
// neither owns nor closes; the stream must outlive the scanner.
#pragma once

#include <istream>

#include "BasicScanner.h"

namespace yarl {

class StreamScanner : public BasicScanner {
 public:
  explicit StreamScanner(std::istream& iStream);

  bool GetChar(char& oCurrChar) override;
  int Goto(int iPosn) override;
  int GetPosn() override;
  explicit operator bool() const override;
  void UnreadChar(char iLastChar) override;

 private:
  std::istream* mSrcStreamP;  // not owned
};

}  // namespace yarl
