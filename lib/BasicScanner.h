// BasicScanner: reads text one character at a time, with block comments,
// a set of space characters, line-end conventions, tokens and lines. Every
// higher operation is written in terms of five primitives that a derived
// scanner supplies: GetChar, UnreadChar, GetPosn, Goto and the truth value.
#pragma once

#include <string>

namespace yarl {

enum eoln_t { kEoln_Unknown = 0, kEoln_Dos = 1, kEoln_Mac = 2, kEoln_Unix = 3 };

class BasicScanner {
 public:
  BasicScanner();
  virtual ~BasicScanner() = default;

  virtual unsigned int GetLineIndex();
  virtual bool GetChar(char& oCurrChar) = 0;
  virtual int Goto(int iPosn) = 0;
  virtual int GetPosn() = 0;
  virtual explicit operator bool() const = 0;
  virtual bool PeekChar(char& oNextChar);
  virtual int Rewind();
  virtual int Wind();
  virtual eoln_t DetectEoln();
  virtual void UnreadChar(char iLastChar) = 0;

  void SetComments(const char* iStartToken, const char* iStopToken);
  void SetLineComment(const char* iLineToken);

  bool ReadChar(char& oCurrChar);
  char ConsumeWhile(const char* iCharSet);
  char ConsumeSpace();
  char Read(std::string& ioToken, const char* iDelimiters, bool iEatDelimiter);
  char ReadUntil(std::string& ioToken, const char* iCharSet, bool iEatDelimiter);
  void ReadLine(std::string& ioLine, bool iEatSpace);
  eoln_t GetEolnType() const { return mEolnType; }

 private:
  bool IsCommentDelim(const std::string& theDelim);
  void SkipWhileComment();
  static bool isMemberOf(const char* ikCharSet, char iTestChar);

  std::string mStartComment = "/*";  // opens a block comment; empty: none
  std::string mStopComment = "*/";   // closes a block comment
  std::string mLineComment = "//";   // stored only
  std::string mMeta = "#";           // stored only
  std::string mSpace = " \r\n\t";    // the characters that count as space
  eoln_t mEolnType = kEoln_Unknown;  // changed only by DetectEoln
  bool mCommentsAreSpace = true;     // a skipped comment reads as one space
};

}  // namespace yarl
