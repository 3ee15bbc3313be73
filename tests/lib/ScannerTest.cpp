/*
 * Pins down how StreamScanner turns text into characters, tokens and lines, with in-memory string
 * streams as input. Each test builds the stream first and the scanner on it second, so the stream
 * outlives the scanner that reads from it. The two helpers drain a scanner through ReadChar or
 * ReadLine, and tables of inputs compare what was collected. The scanner's truth value links the
 * tests: it turns false when a read runs into the end, and the loops and the position tests depend
 * on when that happens.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Error.h"
#include "StreamScanner.h"

using yarl::StreamScanner;

namespace {

// Everything ReadChar delivers until it reports the end.
std::string ReadAllChars(StreamScanner& ioScanner) {
  std::string theResult;
  // ReadChar sets this before it is used, and only a true result is appended, so the null
  // character delivered at the end never gets into the text.
  char theChar;
  while (ioScanner.ReadChar(theChar)) theResult += theChar;
  return theResult;
}

// Every line ReadLine delivers until the source has failed.
std::vector<std::string> ReadAllLines(StreamScanner& ioScanner, bool iEatSpace) {
  std::vector<std::string> theLines;
  std::string theLine;
  // The scanner is tested before the read, not after it, so a last line that runs into the end is
  // still stored: "ab" without a line end gives one line.
  while (ioScanner) {
    ioScanner.ReadLine(theLine, iEatSpace);
    theLines.push_back(theLine);
  }
  return theLines;
}

// Both members are C strings, so a case cannot hold a null character; the byte test at the end
// builds its string with a length instead.
struct CharCase {
  const char* text;
  const char* expected;
};

TEST(ScannerTest, BlockCommentsReadAsOneSpaceEach) {
  const CharCase kCases[] = {
      {"a/*x\ny*/b", "a b"},
      {"/*1*//*2*/c", "  c"},
      {"/*a/*b*/c*/", " c*/"},  // comments do not nest
      {"a*/b/", "a*/b/"},       // a stop token or a lone slash outside a comment is text
      {"", ""},
  };
  for (const CharCase& theCase : kCases) {
    std::istringstream theInput(theCase.text);
    StreamScanner theScanner(theInput);
    EXPECT_EQ(ReadAllChars(theScanner), theCase.expected) << theCase.text;
  }
}

TEST(ScannerTest, CommentsSwitchedOffReadAsText) {
  std::istringstream theInput("/*x*/");
  StreamScanner theScanner(theInput);
  // An empty start token means no comment can open. An empty stop token alone is an error instead,
  // as UnclosedCommentThrows shows.
  theScanner.SetComments("", "");
  EXPECT_EQ(ReadAllChars(theScanner), "/*x*/");
}

TEST(ScannerTest, OtherCommentTokens) {
  // The single brace before the c matches only half of the start token, so both it and the c have
  // to come back as text.
  std::istringstream theInput("a{{x}}b{c");
  StreamScanner theScanner(theInput);
  theScanner.SetComments("{{", "}}");
  theScanner.SetLineComment("#");  // stored only: reading never skips line comments
  EXPECT_EQ(ReadAllChars(theScanner), "a b{c");
}

TEST(ScannerTest, UnclosedCommentThrows) {
  {
    std::istringstream theInput("/*x");
    StreamScanner theScanner(theInput);
    char theChar;
    EXPECT_THROW(theScanner.ReadChar(theChar), yarl::EndOfFileError);
  }
  {
    // The stop token is searched only after the start token.
    std::istringstream theInput("/*/");
    // After the start token only the slash is left. The star already belongs to the start token
    // and cannot also begin the stop token.
    StreamScanner theScanner(theInput);
    char theChar;
    EXPECT_THROW(theScanner.ReadChar(theChar), yarl::EndOfFileError);
  }
  {
    std::istringstream theInput("/*x*/");
    StreamScanner theScanner(theInput);
    // A comment can now open but has no way to close. The call itself is outside the try block, so
    // the error must come from the read that meets the start token.
    theScanner.SetComments("/*", "");
    char theChar;
    // Handlers are tried in order. EndOfFileError comes first so that it is reported as the wrong
    // type even if it is also a ParseError.
    try {
      theScanner.ReadChar(theChar);
      FAIL() << "no error thrown";
    } catch (const yarl::EndOfFileError&) {
      FAIL() << "wrong error type";
    } catch (const yarl::ParseError& theError) {
      EXPECT_STREQ(theError.what(), "no comment stop defined");
      EXPECT_EQ(theError.Source(), "");
    }
  }
}

TEST(ScannerTest, ReadStopsAtDelimiter) {
  // The returned character and the token are the same for both values. The flag decides only where
  // reading goes on: at the c when the tab is eaten, at the tab itself otherwise.
  for (const bool isEaten : {false, true}) {
    std::istringstream theInput("ab\tcd");
    StreamScanner theScanner(theInput);
    // The old content shows that Read replaces the token: appending would give "oldab".
    std::string theToken = "old";
    EXPECT_EQ(theScanner.Read(theToken, "\t", isEaten), '\t');
    EXPECT_EQ(theToken, "ab");
    char theChar;
    ASSERT_TRUE(theScanner.ReadChar(theChar));
    EXPECT_EQ(theChar, isEaten ? 'c' : '\t');
  }
}

TEST(ScannerTest, EndOfInputResults) {
  std::string theToken;
  {
    std::istringstream theInput("ab");
    StreamScanner theScanner(theInput);
    // Without a delimiter Read returns '\x7F', while ReadUntil below returns a question mark.
    // Either way the token keeps what was read up to the end.
    EXPECT_EQ(theScanner.Read(theToken, "\t", false), '\x7F');
    EXPECT_EQ(theToken, "ab");
    EXPECT_FALSE(theScanner);
    // Starts as something other than null, so the check below proves that a failed ReadChar
    // overwrites its argument.
    char theChar = 'z';
    EXPECT_FALSE(theScanner.ReadChar(theChar));
    EXPECT_EQ(theChar, '\0');
  }
  {
    std::istringstream theInput("ab");
    StreamScanner theScanner(theInput);
    EXPECT_EQ(theScanner.ReadUntil(theToken, "\t", false), '?');
    EXPECT_EQ(theToken, "ab");
  }
  {
    // A question mark that is a delimiter is told apart from the end only by
    // the truth value.
    std::istringstream theInput("a?b");
    StreamScanner theScanner(theInput);
    EXPECT_EQ(theScanner.ReadUntil(theToken, "?", true), '?');
    EXPECT_EQ(theToken, "a");
    EXPECT_TRUE(theScanner);
  }
  {
    std::istringstream theInput("   ");
    StreamScanner theScanner(theInput);
    EXPECT_EQ(theScanner.ConsumeSpace(), '\0');
  }
  {
    std::istringstream theInput(" \t\nx y");
    StreamScanner theScanner(theInput);
    EXPECT_EQ(theScanner.ConsumeSpace(), 'x');
    EXPECT_EQ(theScanner.ConsumeWhile("xy"), ' ');  // the first character outside the set stays unread
    char theChar;
    ASSERT_TRUE(theScanner.ReadChar(theChar));
    EXPECT_EQ(theChar, ' ');
  }
}

// DetectEoln is not called, so both LF and CR end a line. The character looked at after an LF must
// be handed back unless it is a CR: in "\n\nx" the second LF ends an empty line of its own.
TEST(ScannerTest, ReadLineWithUnknownLineEnds) {
  struct LineCase {
    const char* text;
    std::vector<std::string> lines;
  };
  const LineCase kCases[] = {
      {"ab\n\rcd\rx", {"ab", "cd", "x"}},  // LF, LF CR and CR each end one line
      {"ab\r\ncd", {"ab", "", "cd"}},      // CR ends a line, the LF an empty one
      {"ab\ncd\n", {"ab", "cd"}},          // looking for a CR after the last LF fails the source
      {"ab", {"ab"}},
      {"\n\nx", {"", "", "x"}},
  };
  for (const LineCase& theCase : kCases) {
    std::istringstream theInput(theCase.text);
    StreamScanner theScanner(theInput);
    EXPECT_EQ(ReadAllLines(theScanner, false), theCase.lines) << theCase.text;
  }
}

TEST(ScannerTest, ReadLineEatingSpace) {
  // Eating space also swallows line ends in front of the text, so the empty first line is not
  // delivered, and the blanks after "cd" do not produce a further line.
  std::istringstream theInput("\n  ab  \ncd \t");
  StreamScanner theScanner(theInput);
  // The extra parentheses keep the preprocessor from splitting the macro argument at the comma
  // inside the braces.
  EXPECT_EQ(ReadAllLines(theScanner, true), (std::vector<std::string>{"ab", "cd"}));
}

TEST(ScannerTest, ReadLineWithDetectedLineEnds) {
  struct LineCase {
    const char* text;
    yarl::eoln_t eoln;
    std::vector<std::string> lines;
  };
  const LineCase kCases[] = {
      {"ab\ncd\r\nef", yarl::kEoln_Unix, {"ab", "cd\r", "ef"}},  // a CR is text under Unix ends
      {"ab\rcd\n\ref", yarl::kEoln_Mac, {"ab", "cd\n", "ef"}},
      {"ab\n\rcd\nef", yarl::kEoln_Dos, {"ab", "cd", "ef"}},  // the CR after an LF is optional
  };
  for (const LineCase& theCase : kCases) {
    std::istringstream theInput(theCase.text);
    StreamScanner theScanner(theInput);
    // ReadLine depends on the convention stored by this call, hence the assertion. The call must
    // also leave the position at the start, or "ab" would be missing from the lines.
    ASSERT_EQ(theScanner.DetectEoln(), theCase.eoln);
    EXPECT_EQ(ReadAllLines(theScanner, false), theCase.lines) << theCase.text;
  }
}

TEST(ScannerTest, DetectEolnKeepsThePosition) {
  struct EolnCase {
    const char* text;
    yarl::eoln_t expected;
  };
  // The first line end decides: "a\r\nb" counts as Mac because the CR comes first, and Dos here
  // means LF followed by CR. An LF with nothing after it leaves the type unknown.
  const EolnCase kCases[] = {
      {"a\nb", yarl::kEoln_Unix},  {"a\n\rb", yarl::kEoln_Dos}, {"a\rb", yarl::kEoln_Mac},
      {"a\r\nb", yarl::kEoln_Mac}, {"ab", yarl::kEoln_Unknown}, {"ab\n", yarl::kEoln_Unknown},
  };
  for (const EolnCase& theCase : kCases) {
    std::istringstream theInput(theCase.text);
    StreamScanner theScanner(theInput);
    char theChar;
    ASSERT_TRUE(theScanner.ReadChar(theChar));
    // One character has been read, so a detection that left the scanner at the start or at the end
    // would be noticed.
    const int thePosn = theScanner.GetPosn();
    EXPECT_EQ(theScanner.DetectEoln(), theCase.expected) << theCase.text;
    EXPECT_EQ(theScanner.GetEolnType(), theCase.expected);
    EXPECT_EQ(theScanner.GetPosn(), thePosn);
  }
}

TEST(ScannerTest, GetLineIndexCountsLineEndsBeforeThePosition) {
  std::istringstream theInput("a\nb\n");
  StreamScanner theScanner(theInput);
  // The index counts from 1: it is the number of line ends before the position plus one, here 1,
  // then 2, then 3.
  EXPECT_EQ(theScanner.GetLineIndex(), 1u);
  std::string theLine;
  theScanner.ReadLine(theLine, false);
  EXPECT_EQ(theScanner.GetLineIndex(), 2u);
  theScanner.ReadLine(theLine, false);
  const int thePosn = theScanner.GetPosn();
  EXPECT_EQ(theScanner.GetLineIndex(), 3u);
  EXPECT_EQ(theScanner.GetPosn(), thePosn);  // re-reading stops where it started

  // A failed source re-reads to the end of the text and stays failed.
  char theChar;
  EXPECT_FALSE(theScanner.ReadChar(theChar));
  EXPECT_EQ(theScanner.GetLineIndex(), 3u);
  EXPECT_FALSE(theScanner);
}

TEST(ScannerTest, GetLineIndexFollowsTheConvention) {
  struct IndexCase {
    const char* text;
    int numChars;  // characters read before asking
    unsigned int expected;
  };
  // Under unknown ends carriage returns count first.
  const IndexCase kCases[] = {
      {"a\rb\nc", 5, 2},
      {"a\nb\nc", 5, 3},
      {"a\n\rb\n\rc", 7, 3},
      {"ab", 1, 1},
  };
  // In "a\rb\nc" the one CR gives 2 and the LF is ignored. "a\nb\nc" has no CR, so its two LFs
  // give 3. In "a\n\rb\n\rc" each pair counts once, giving 3 and not 5.
  for (const IndexCase& theCase : kCases) {
    std::istringstream theInput(theCase.text);
    StreamScanner theScanner(theInput);
    char theChar;
    for (int i = 0; i < theCase.numChars; ++i) theScanner.ReadChar(theChar);
    EXPECT_EQ(theScanner.GetLineIndex(), theCase.expected) << theCase.text;
  }
  std::istringstream theInput("a\nb\nc");
  StreamScanner theScanner(theInput);
  ASSERT_EQ(theScanner.DetectEoln(), yarl::kEoln_Unix);
  // Detection has looked past the first line end, yet the index is still 1 because the position is
  // back at the start.
  EXPECT_EQ(theScanner.GetLineIndex(), 1u);
}

TEST(ScannerTest, PeekCharAtTheEndKeepsTheScannerUsable) {
  std::istringstream theInput("xy");
  StreamScanner theScanner(theInput);
  char theChar;
  ASSERT_TRUE(theScanner.PeekChar(theChar));
  EXPECT_EQ(theChar, 'x');
  theScanner.ReadChar(theChar);
  theScanner.ReadChar(theChar);
  // Both characters are used up, so this meets the end. Unlike a failed ReadChar it leaves the
  // scanner true.
  EXPECT_FALSE(theScanner.PeekChar(theChar));
  EXPECT_TRUE(theScanner);
  theScanner.Rewind();
  ASSERT_TRUE(theScanner.ReadChar(theChar));
  EXPECT_EQ(theChar, 'x');
}

TEST(ScannerTest, PositionsAndGoto) {
  std::istringstream theInput("abc");
  StreamScanner theScanner(theInput);
  char theChar;
  theScanner.ReadChar(theChar);
  EXPECT_EQ(theScanner.GetPosn(), 1);
  theScanner.ReadChar(theChar);
  theScanner.ReadChar(theChar);
  EXPECT_FALSE(theScanner.ReadChar(theChar));
  // A position of -1 stands for a failed source. Goto, Wind and Rewind return the position they
  // leave, so they return -1 after a failure, and Goto and Rewind make the scanner readable again.
  EXPECT_EQ(theScanner.GetPosn(), -1);
  EXPECT_FALSE(theScanner.GetChar(theChar));

  EXPECT_EQ(theScanner.Goto(1), -1);  // returns the position it left
  ASSERT_TRUE(theScanner.ReadChar(theChar));
  EXPECT_EQ(theChar, 'b');
  // Reading the b moved the position from 1 to 2, which is returned; the new position is 3, the
  // length of the text.
  EXPECT_EQ(theScanner.Wind(), 2);
  EXPECT_EQ(theScanner.GetPosn(), 3);
  EXPECT_FALSE(theScanner.ReadChar(theChar));
  EXPECT_EQ(theScanner.Rewind(), -1);
  EXPECT_EQ(theScanner.GetPosn(), 0);

  theScanner.ReadChar(theChar);
  theScanner.UnreadChar(theChar);
  ASSERT_TRUE(theScanner.ReadChar(theChar));
  EXPECT_EQ(theChar, 'a');
}

TEST(ScannerTest, LeavesTheStreamOpenAndReadsBytesAsTheyAre) {
  // The explicit length keeps the null character and the byte after it. Where char is signed,
  // '\xff' equals -1, the usual end-of-file value, and must still be read as data.
  std::istringstream theInput(std::string("a\0\xff", 3));
  {
    StreamScanner theScanner(theInput);
    std::string theToken;
    theScanner.Read(theToken, "\t", false);
    EXPECT_EQ(theToken, std::string("a\0\xff", 3));
    // Read ran into the end, so without this the stream could not deliver its first character
    // after the scanner is gone.
    theScanner.Rewind();
  }
  EXPECT_EQ(theInput.get(), 'a');
}

}  // namespace
