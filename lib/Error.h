// The error hierarchy of the library. Every failure a user can cause is thrown
// as one of these, by value, and caught by reference; what() returns only the
// description, which is all a user ever sees of an error.
#pragma once

#include <exception>
#include <string>

namespace yarl {

class Error : public std::exception {
 public:
  explicit Error(const char* iWhat);
  ~Error() override = default;
  const char* what() const noexcept override;

 private:
  std::string mDesc;               // the description shown to the user
  std::string mFile;               // source file that raised the error (never filled)
  [[maybe_unused]] int mLine = 0;  // line in that source file (never filled)
};

class ParseError : public Error {
 public:
  ParseError(const char* ikDesc, const char* ikSrcName);
  ParseError(long iLineNum, const char* ikDesc);
  const std::string& Source() const { return mSource; }
  long LineNum() const { return mLineNum; }

 private:
  std::string mSource;                // name of the text being parsed
  long mLineNum = 0;                  // line number in that text
  [[maybe_unused]] long mColNum = 0;  // column (never filled)
  [[maybe_unused]] long mPosn = 0;    // character position (never filled)
};

class FormatError : public ParseError {
 public:
  explicit FormatError(const char* iMsg);
};

class EndOfFileError : public ParseError {
 public:
  EndOfFileError(const char* ikDesc, const char* ikSrcName);
};

class FileError : public Error {
 public:
  FileError(const char* ikDesc, const char* ikFileName);
  const std::string& Path() const { return mPath; }

 private:
  std::string mPath;  // the file concerned
};

class FileIOError : public FileError {
 public:
  FileIOError(const char* ikDesc, const char* ikFileName);
};

class FileOpenError : public FileIOError {
 public:
  FileOpenError();
  FileOpenError(const char* ikDesc, const char* ikFileName);
};

}  // namespace yarl
