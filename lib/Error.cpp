/*
 * Holds the constructors of the error classes, which pass the description up to Error and keep a
 * source name, line number or path at the level that owns it, and the handler that ends the
 * program on a failed assertion.
 */
#include "Error.h"

#include <cstdio>
#include <cstdlib>

#include "Assert.h"

namespace yarl {

// Does not return; abort runs no destructors, so the message is flushed first.
void AssertionFailed(const char* iCondition, const char* iFile, int iLine) {
  std::fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", iCondition, iFile, iLine);
  std::fflush(stderr);
  std::abort();
}

Error::Error(const char* iWhat) : mDesc(iWhat) {}

// The pointer is valid only as long as the error object lives.
const char* Error::what() const noexcept { return mDesc.c_str(); }

ParseError::ParseError(const char* ikDesc, const char* ikSrcName) : Error(ikDesc), mSource(ikSrcName) {}

ParseError::ParseError(long iLineNum, const char* ikDesc) : Error(ikDesc), mLineNum(iLineNum) {}

FormatError::FormatError(const char* iMsg) : ParseError(iMsg, "") {}

EndOfFileError::EndOfFileError(const char* ikDesc, const char* ikSrcName) : ParseError(ikDesc, ikSrcName) {}

FileError::FileError(const char* ikDesc, const char* ikFileName) : Error(ikDesc), mPath(ikFileName) {}

FileIOError::FileIOError(const char* ikDesc, const char* ikFileName) : FileError(ikDesc, ikFileName) {}

FileOpenError::FileOpenError() : FileIOError("could not open file for I/O", "") {}

FileOpenError::FileOpenError(const char* ikDesc, const char* ikFileName) : FileIOError(ikDesc, ikFileName) {}

}  // namespace yarl
