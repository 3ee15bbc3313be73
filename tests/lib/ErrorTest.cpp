/*
 * Checks what the error classes promise to the code that catches them, and what a failed assertion
 * prints. A helper throws each error and catches it as std::exception, so the text is read the way
 * a general handler would read it. Further tests cover the source, line and path kept beside that
 * text, the inheritance that decides which handlers match, and the ownership of the text by each
 * copy.
 */
#include <gtest/gtest.h>

#include <string>

#include "Assert.h"
#include "Error.h"

namespace {

// Throws the error and catches it as the root of the hierarchy, as the
// command dispatcher does: what() must give the description alone.
template <typename E>
std::string WhatThroughRoot(const E& iError) {
  // Catching by reference keeps the derived object whole, so its own what() is called. The result
  // is copied into a string before the exception object is destroyed.
  try {
    throw iError;
  } catch (const std::exception& theError) {
    return theError.what();
  }
}

// Source, path and line number stay out of what(); a handler that wants them must ask for them
// separately.
TEST(ErrorTest, WhatIsTheDescriptionOnly) {
  EXPECT_EQ(WhatThroughRoot(yarl::Error("plain")), "plain");
  EXPECT_EQ(WhatThroughRoot(yarl::ParseError("bad line", "data.txt")), "bad line");
  EXPECT_EQ(WhatThroughRoot(yarl::ParseError(12, "illegal allele")), "illegal allele");
  EXPECT_EQ(WhatThroughRoot(yarl::FormatError("x")), "x");
  EXPECT_EQ(WhatThroughRoot(yarl::EndOfFileError("ended", "src")), "ended");
  EXPECT_EQ(WhatThroughRoot(yarl::FileError("denied", "out.stats")), "denied");
  EXPECT_EQ(WhatThroughRoot(yarl::FileIOError("io", "out.stats")), "io");
  EXPECT_EQ(WhatThroughRoot(yarl::FileOpenError("pop.stats", "pop.stats")), "pop.stats");
  EXPECT_EQ(WhatThroughRoot(yarl::FileOpenError()), "could not open file for I/O");
  EXPECT_EQ(WhatThroughRoot(yarl::Error("")), "");
}

TEST(ErrorTest, PositionFields) {
  const yarl::ParseError theSourceForm("d", "data.txt");
  EXPECT_EQ(theSourceForm.Source(), "data.txt");
  EXPECT_EQ(theSourceForm.LineNum(), 0);

  const yarl::ParseError theLineForm(7, "d");
  EXPECT_EQ(theLineForm.Source(), "");
  EXPECT_EQ(theLineForm.LineNum(), 7);

  EXPECT_EQ(yarl::FormatError("x").Source(), "");
  EXPECT_EQ(yarl::EndOfFileError("d", "src").Source(), "src");
  EXPECT_EQ(yarl::FileOpenError().Path(), "");
  EXPECT_EQ(yarl::FileOpenError("d", "a/b.txt").Path(), "a/b.txt");
}

// Each error is caught as its direct parent, so a handler for a parent placed first would take the
// derived errors too.
TEST(ErrorTest, Hierarchy) {
  EXPECT_THROW(throw yarl::FormatError("x"), yarl::ParseError);
  EXPECT_THROW(throw yarl::EndOfFileError("x", ""), yarl::ParseError);
  EXPECT_THROW(throw yarl::ParseError("x", ""), yarl::Error);
  EXPECT_THROW(throw yarl::FileOpenError(), yarl::FileIOError);
  EXPECT_THROW(throw yarl::FileIOError("x", ""), yarl::FileError);
  EXPECT_THROW(throw yarl::FileError("x", ""), yarl::Error);
}

TEST(ErrorTest, CopiesKeepTheirOwnText) {
  std::string theText = "first";
  const yarl::Error theOriginal(theText.c_str());
  theText = "changed";  // the error copied the text
  const yarl::Error theCopy = theOriginal;
  EXPECT_STREQ(theCopy.what(), "first");
  // For const char* this compares addresses, not characters: the copy must hold its own buffer.
  EXPECT_NE(theCopy.what(), theOriginal.what());
}

TEST(ErrorDeathTest, AssertionNamesConditionFileAndLine) {
  EXPECT_DEATH(YARL_ASSERT(1 + 1 == 3), "Assertion failed: 1 \\+ 1 == 3, file .*ErrorTest\\.cpp, line [0-9]+");
  // This form prints the text it is given in place of the condition.
  EXPECT_DEATH(YARL_ASSERT_TEXT(false, "iFloor <= iCeiling"), "Assertion failed: iFloor <= iCeiling, file ");
}

}  // namespace
