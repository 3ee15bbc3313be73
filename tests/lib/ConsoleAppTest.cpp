// The question-and-answer dialogue, the about box and the reports, driven
// through string streams.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "ConsoleApp.h"

namespace {

// A concrete dialogue over string streams, with its about-box texts open to
// the tests.
class TestConsole : public yarl::ConsoleApp {
 public:
  // Bases are built before members, so the base constructor is handed streams that are not
  // constructed yet and may only bind to them. The typed input reaches mIn after the base is
  // complete.
  explicit TestConsole(const std::string& iInput) : ConsoleApp(mIn, mOut, mErr), mIn(iInput) {}
  // Left empty because the tests call the questions and reports one by one.
  void Run() override {}

  // str() copies all that was written so far and leaves the stream as it was, so one test can
  // check the output several times.
  std::string Output() const { return mOut.str(); }
  std::string Errors() const { return mErr.str(); }
  // Sets the three texts unchecked, so that empty or overlong ones reach the assertions in
  // ShowAboutBox.
  void SetTexts(const std::string& iTitle, const std::string& iVersion, const std::string& iCredits) {
    mAppTitle = iTitle;
    mAppVersion = iVersion;
    mAppCredits = iCredits;
  }
  void AddInfo(const std::string& iLine) { mAppInfo.push_back(iLine); }

 private:
  std::istringstream mIn;
  std::ostringstream mOut;
  std::ostringstream mErr;
};

// The question as printed: the prompt left-adjusted in 60 columns, then ": ".
std::string Question(const std::string& iPrompt) { return iPrompt + std::string(60 - iPrompt.size(), ' ') + ": "; }

// A count of 0 gives an empty string, so rows without a refusal use the same comparison as the
// others.
std::string Refusals(const std::string& iMessage, int iCount) {
  std::string theLines;
  for (int i = 0; i < iCount; ++i) theLines += "Error: " + iMessage + "!\n";
  return theLines;
}

std::string Repeat(const std::string& iText, int iCount) {
  std::string theResult;
  for (int i = 0; i < iCount; ++i) theResult += iText;
  return theResult;
}

// Trimming takes the carriage return with the spaces and tabs but keeps the space inside "data
// file.txt". The second line is empty and counts as an answer, so nothing is refused. The "?" in
// the output is added by the question, not by the caller.
TEST(ConsoleAppTest, StringQuestionTrimsTheLineAndAcceptsAnEmptyOne) {
  TestConsole theConsole(" \t data file.txt \r\n\n");
  EXPECT_EQ(theConsole.AskStringQuestion("Name"), "data file.txt");
  EXPECT_EQ(theConsole.AskStringQuestion("Name"), "");
  EXPECT_EQ(theConsole.Output(), Question("Name?") + Question("Name?"));
  EXPECT_EQ(theConsole.Errors(), "");
}

// With 59 characters there is one column of padding left: 59 + 1 + 2 for ": " makes 62. This is
// the longest prompt that fits, because the assertion wants fewer than 60.
TEST(ConsoleAppTest, PromptFieldIsSixtyColumnsFollowedByColonAndSpace) {
  const std::string thePrompt59(58, 'p');  // with the "?" suffix: 59 characters
  TestConsole theConsole("x\n");
  theConsole.AskStringQuestion(thePrompt59.c_str());
  EXPECT_EQ(theConsole.Output(), thePrompt59 + "?" + " " + ": ");
  EXPECT_EQ(theConsole.Output().size(), 62u);
}

// The C string, the string and the pointer to a string must print alike. Unlike the Ask methods,
// PrintQuestion adds no "?" and reads nothing, so the empty input does no harm here.
TEST(ConsoleAppTest, PrintQuestionFormsAgree) {
  TestConsole theConsole("");
  const std::string thePrompt = "Ready?";
  theConsole.PrintQuestion("Ready?");
  theConsole.PrintQuestion(thePrompt);
  theConsole.PrintQuestion(&thePrompt);
  EXPECT_EQ(theConsole.Output(), Repeat(Question("Ready?"), 3));
}

// Each row: the answers typed (one per line), the expected value, and how
// many answers were refused before it.
struct IntCase {
  const char* mInput;
  long mExpected;
  // Also fixes the expected output: the question is printed once per refusal and once for the
  // accepted answer.
  int mRefusals;
};

// Only the leading number of the line counts, so "5x" is 5 and "  12abc " is 12. A line without a
// number reads as 0, which the minimum of 1 refuses.
TEST(ConsoleAppTest, IntegerWithMinimumTakesTheLeadingNumber) {
  const IntCase kCases[] = {
      {"5\n", 5, 0},
      {"5x\n", 5, 0},
      {"  12abc \n", 12, 0},
      {"0\n\n-4\n2\n", 2, 3},               // below 1, empty (0), negative
      {"99999999999999999999\n7\n", 7, 1},  // too large for long: refused, not wrapped
      {"-99999999999999999999\n1\n", 1, 1},
  };
  for (const IntCase& theCase : kCases) {
    SCOPED_TRACE(theCase.mInput);
    TestConsole theConsole(theCase.mInput);
    EXPECT_EQ(theConsole.AskIntWithMinQuestion("Number of replicates", 1), theCase.mExpected);
    // A number too large for long gets this same "below" message, although it is not below the
    // minimum.
    EXPECT_EQ(theConsole.Errors(), Refusals("That's below the possible range", theCase.mRefusals));
    // The row with 0, an empty line, -4 and 2 has three refusals and so prints the question four
    // times.
    EXPECT_EQ(theConsole.Output(), Repeat(Question("Number of replicates? [1+]"), theCase.mRefusals + 1));
  }
}

// A minimum of 0 lets through the 0 that stands for "abc" or an empty line, so a typing mistake is
// not refused here. The three questions take successive lines of one input, and the last shows
// that a negative minimum is allowed.
TEST(ConsoleAppTest, IntegerWithMinimumZeroReadsNonNumbersAsZero) {
  TestConsole theConsole("abc\n\n-3\n");
  EXPECT_EQ(theConsole.AskIntWithMinQuestion("Count", 0), 0);
  EXPECT_EQ(theConsole.AskIntWithMinQuestion("Count", 0), 0);
  EXPECT_EQ(theConsole.AskIntWithMinQuestion("Count", -5), -3);
  EXPECT_EQ(theConsole.Errors(), "");
  EXPECT_EQ(theConsole.Output(), Question("Count? [0+]") + Question("Count? [0+]") + Question("Count? [-5+]"));
}

// Stricter than the question with a minimum: the whole trimmed line must be a number. The long row
// is refused six times, for a leading zero, a fraction, a value above 10, one below 1, trailing
// letters and an empty line, before 1 is taken. A plus sign is accepted, and 1 and 10 themselves
// are in range.
TEST(ConsoleAppTest, IntegerWithBoundsNeedsAWholeNumberInRange) {
  const IntCase kCases[] = {
      {"+3\n", 3, 0},
      {" 7 \n", 7, 0},
      {"10\n", 10, 0},
      {"03\n3.5\n11\n0\n12abc\n\n1\n", 1, 6},
      {"99999999999999999999\n-99999999999999999999\n4\n", 4, 2},
  };
  for (const IntCase& theCase : kCases) {
    SCOPED_TRACE(theCase.mInput);
    TestConsole theConsole(theCase.mInput);
    EXPECT_EQ(theConsole.AskIntWithBoundsQuestion("Number of groups", 1, 10), theCase.mExpected);
    EXPECT_EQ(theConsole.Errors(), Refusals("That's outside the possible range", theCase.mRefusals));
    EXPECT_EQ(theConsole.Output(), Repeat(Question("Number of groups? [1-10]"), theCase.mRefusals + 1));
  }
}

// The hint is the lower bound, a hyphen and the upper bound, hence the double hyphen in "[-5--1]".
// -6 is refused and the upper bound -1 is accepted.
TEST(ConsoleAppTest, NegativeBoundsAreWrittenWithTheirSign) {
  TestConsole theConsole("-6\n-1\n");
  EXPECT_EQ(theConsole.AskIntWithBoundsQuestion("Shift", -5, -1), -1);
  EXPECT_EQ(theConsole.Output(), Repeat(Question("Shift? [-5--1]"), 2));
  EXPECT_EQ(theConsole.Errors(), Refusals("That's outside the possible range", 1));
}

TEST(ConsoleAppTest, YesNoIgnoresCaseAndSurroundingSpace) {
  TestConsole theConsole(" Yes \nN\nyES\nno\ny\n");
  EXPECT_TRUE(theConsole.AskYesNoQuestion("Go on"));
  EXPECT_FALSE(theConsole.AskYesNoQuestion("Go on"));
  EXPECT_TRUE(theConsole.AskYesNoQuestion("Go on"));
  EXPECT_FALSE(theConsole.AskYesNoQuestion("Go on"));
  EXPECT_TRUE(theConsole.AskYesNoQuestion("Go on"));
  EXPECT_EQ(theConsole.Errors(), "");
  EXPECT_EQ(theConsole.Output(), Repeat(Question("Go on? [yn]"), 5));
}

// A word that merely begins with y is not a yes. The bytes of the non-ASCII letter are above 127
// and negative where char is signed, and the standard tolower is not defined for such values
// unless they are converted to unsigned char first.
TEST(ConsoleAppTest, YesNoRefusesOtherAnswers) {
  TestConsole theConsole("yep\n\nok\n\xC3\x9D\nn\n");  // the last refusal: a non-ASCII capital
  EXPECT_FALSE(theConsole.AskYesNoQuestion("Go on"));
  EXPECT_EQ(theConsole.Errors(), Refusals("The answer must be 'y' or 'n'", 4));
  EXPECT_EQ(theConsole.Output(), Repeat(Question("Go on? [yn]"), 5));
}

// "A" fails on case, "ab" on length although it occurs within "abc", and the empty line has no
// character at all. " c " is trimmed and accepted. Three refusals and two accepted answers make
// five questions.
TEST(ConsoleAppTest, MultiChoiceNeedsOneCharacterOfTheChoicesInItsCase) {
  TestConsole theConsole("A\nab\n\n c \nb\n");
  EXPECT_EQ(theConsole.AskMultiChoice("Which", "abc"), 'c');
  EXPECT_EQ(theConsole.AskMultiChoice("Which", "abc"), 'b');
  EXPECT_EQ(theConsole.Errors(), Refusals("The answer must be one of 'abc'", 3));
  EXPECT_EQ(theConsole.Output(), Repeat(Question("Which? [abc]"), 5));
}

// The expected text is written out here rather than built by Refusals. "ab" equals the whole list
// of choices and is still refused.
TEST(ConsoleAppTest, MultiChoiceRefusalQuotesTheChoices) {
  TestConsole theConsole("A\nab\na\n");
  EXPECT_EQ(theConsole.AskMultiChoice("Which", "ab"), 'a');
  EXPECT_EQ(theConsole.Errors(), "Error: The answer must be one of 'ab'!\nError: The answer must be one of 'ab'!\n");
}

TEST(ConsoleAppTest, EndOfInputEndsEveryKindOfQuestion) {
  using Ask = std::function<void(yarl::ConsoleApp&)>;
  // The minimum appears as both 1 and 0 because "zz" reads as 0: the first refuses it and keeps
  // asking, the second accepts it and returns.
  const Ask kQuestions[] = {
      [](yarl::ConsoleApp& ioApp) { ioApp.AskStringQuestion("Name"); },
      [](yarl::ConsoleApp& ioApp) { ioApp.AskIntWithMinQuestion("Count", 1); },
      [](yarl::ConsoleApp& ioApp) { ioApp.AskIntWithMinQuestion("Count", 0); },
      [](yarl::ConsoleApp& ioApp) { ioApp.AskIntWithBoundsQuestion("Count", 1, 3); },
      [](yarl::ConsoleApp& ioApp) { ioApp.AskYesNoQuestion("Go on"); },
      [](yarl::ConsoleApp& ioApp) { ioApp.AskMultiChoice("Which", "ab"); },
  };
  // No input at all, or refused answers and then the end: the question is
  // never asked without end.
  for (const char* theInput : {"", "zz\n", "zz\nzz"}) {
    for (const Ask& theAsk : kQuestions) {
      TestConsole theConsole(theInput);
      // Questions that accept "zz" use up one line per call. The longest input has two lines, so
      // the third call is the one that must meet the end of input.
      EXPECT_THROW(
          {
            theAsk(theConsole);
            theAsk(theConsole);
            theAsk(theConsole);
          },
          yarl::EndOfInput);
    }
  }
}

// Reading "last" already reaches the end of the stream, yet the text must be returned; only the
// next call throws. Later calls throw again, so a caller that swallows the exception once still
// cannot get a made-up answer.
TEST(ConsoleAppTest, LastLineWithoutLineFeedIsStillAnAnswer) {
  TestConsole theConsole("first\nlast");
  EXPECT_EQ(theConsole.getAnswer(), "first");
  EXPECT_EQ(theConsole.getAnswer(), "last");
  EXPECT_THROW(theConsole.getAnswer(), yarl::EndOfInput);
  EXPECT_THROW(theConsole.getAnswer(), yarl::EndOfInput);
}

// One line feed is one empty answer, not two: nothing is read from behind the last line feed.
TEST(ConsoleAppTest, EmptyLastLineIsAnswerThenInputEnds) {
  TestConsole theConsole("\n");
  EXPECT_EQ(theConsole.getAnswer(), "");
  EXPECT_THROW(theConsole.getAnswer(), yarl::EndOfInput);
}

// ReportError puts "Error: " before and "!" after the text, and for an error object it uses the
// description. ReportProgress adds " ..." and Report only the line end. Errors go to the error
// stream, the other two to the output.
TEST(ConsoleAppTest, ReportsGoToTheirStreams) {
  TestConsole theConsole("");
  theConsole.ReportError("That's below the possible range");
  theConsole.ReportError(yarl::FileOpenError());
  theConsole.ReportProgress("Doing randomization 10 of 100");
  theConsole.Report("Done");
  EXPECT_EQ(theConsole.Errors(),
            "Error: That's below the possible range!\n"
            "Error: could not open file for I/O!\n");
  EXPECT_EQ(theConsole.Output(), "Doing randomization 10 of 100 ...\nDone\n");
}

// While the title is still the default one, the farewell leaves it out; a title that was set is
// named.
TEST(ConsoleAppTest, FarewellNamesOnlyAChosenTitle) {
  TestConsole theDefault("");
  theDefault.Quit();
  EXPECT_EQ(theDefault.Output(), "\nGoodbye!\n");

  TestConsole theNamed("");
  theNamed.SetTexts("Tessarin", "1.0", "by someone");
  theNamed.Quit();
  EXPECT_EQ(theNamed.Output(), "\nGoodbye from Tessarin!\n");
}

// One framed line of the default box: 7 spaces of indent, then the text
// centred in the 58 columns inside the frame, the odd space after it.
std::string BoxLine(const std::string& iText) {
  // Integer division rounds down, so "odd" gets 27 spaces before and 28 after. The text may have
  // at most 58 characters, since the unsigned subtraction would wrap beyond that.
  const std::size_t theBefore = (58 - iText.size()) / 2;
  return std::string(7, ' ') + "*" + std::string(theBefore, ' ') + iText +
         std::string(58 - iText.size() - theBefore, ' ') + "*\n";
}

// The 60 stars span the 58 inner columns and the two side stars, so each line of the box is 67
// characters wide with its indent.
const std::string kBorder = std::string(7, ' ') + std::string(60, '*') + "\n";

TEST(ConsoleAppTest, AboutBoxOfTheDefaultTexts) {
  TestConsole theConsole("");
  theConsole.Startup();
  // Written out so that the centring is also checked without BoxLine: the text has 25 characters,
  // and 16 + 25 + 17 = 58.
  const std::string theTitleLine =
      std::string(7, ' ') + "*" + std::string(16, ' ') + "Standard Console App v0.1" + std::string(17, ' ') + "*\n";
  EXPECT_EQ(theConsole.Output(),
            "\n" + kBorder + theTitleLine + BoxLine("") + BoxLine(yarl::kDefaultAppCredit) + kBorder + "\n");
  // 56 is the longest text the box accepts; a longer default would stop the program in Startup.
  EXPECT_LE(std::string(yarl::kDefaultAppCredit).size(), 56u);
  EXPECT_FALSE(std::string(yarl::kDefaultAppCredit).empty());
}

// Texts of odd, even, zero and greatest length are mixed because a rounding slip in the centring
// would show in only some of them.
TEST(ConsoleAppTest, AboutBoxLinesAreAllAsWideAsTheBorder) {
  TestConsole theConsole("");
  theConsole.SetTexts("T", "1", "odd");
  theConsole.AddInfo("");
  theConsole.AddInfo("even");
  theConsole.AddInfo(std::string(56, 'i'));
  theConsole.ShowAboutBox();
  std::istringstream theLines(theConsole.Output());
  std::string theLine;
  std::getline(theLines, theLine);
  EXPECT_EQ(theLine, "");
  int theFramed = 0;
  // The box ends with a blank line, which stops the loop. An empty info line does not, as it still
  // has its indent and side stars.
  while (std::getline(theLines, theLine) && !theLine.empty()) {
    EXPECT_EQ(theLine.size(), 67u) << theLine;
    ++theFramed;
  }
  EXPECT_EQ(theFramed, 2 + 3 + 3);  // borders, title/blank/credits, info lines
  // Info lines follow the credits directly, in the order they were added.
  EXPECT_NE(theConsole.Output().find(BoxLine("odd") + BoxLine("") + BoxLine("even")), std::string::npos);
}

// The limit of 56 counts title and version without the joining " v": 50 + 6 fits and, with those
// two characters, fills all 58 columns. 50 + 7 is split over two lines, and the version then
// stands without its "v".
TEST(ConsoleAppTest, TitleAndVersionShareALineUpToFiftySixCharacters) {
  TestConsole theJoined("");
  theJoined.SetTexts(std::string(50, 't'), std::string(6, 'v'), "c");
  theJoined.ShowAboutBox();
  EXPECT_NE(
      theJoined.Output().find(std::string(7, ' ') + "*" + std::string(50, 't') + " v" + std::string(6, 'v') + "*\n"),
      std::string::npos);

  TestConsole theSplit("");
  theSplit.SetTexts(std::string(50, 't'), std::string(7, 'v'), "c");
  theSplit.ShowAboutBox();
  EXPECT_EQ(theSplit.Output(), "\n" + kBorder + BoxLine(std::string(50, 't')) + BoxLine(std::string(7, 'v')) +
                                   BoxLine("") + BoxLine("c") + kBorder + "\n");
}

using ConsoleAppDeathTest = ::testing::Test;

TEST(ConsoleAppDeathTest, PromptOfSixtyCharactersStops) {
  TestConsole theConsole("");
  theConsole.PrintQuestion(std::string(59, 'p'));
  // EXPECT_DEATH runs the statement in a child process, so the test goes on afterwards. The
  // pattern is matched against the assertion's printed condition, so renaming a variable in that
  // condition means changing it here too.
  EXPECT_DEATH(theConsole.PrintQuestion(std::string(60, 'p')), "iPromptStr.length\\(\\) < mPromptWidth");
  // The suffix counts: 59 characters and "?" no longer fit.
  EXPECT_DEATH(theConsole.AskStringQuestion(std::string(59, 'p').c_str()), "iPromptStr.length\\(\\) < mPromptWidth");
}

TEST(ConsoleAppDeathTest, AboutBoxTextsMustFit) {
  struct BadTexts {
    std::string mTitle, mVersion, mCredits, mInfo, mCondition;
  };
  // One character over the limit of 56, which is the box width of 60 less 4.
  const std::string kLong(57, 'x');
  const BadTexts kCases[] = {
      {"", "1", "c", "", "\\(mAppTitle.length\\(\\) != 0\\) and"},
      {kLong, "1", "c", "", "\\(mAppTitle.length\\(\\) != 0\\) and"},
      {"T", "", "c", "", "\\(mAppVersion.length\\(\\) != 0\\) and"},
      {"T", kLong, "c", "", "\\(mAppVersion.length\\(\\) != 0\\) and"},
      {"T", "1", "", "", "\\(mAppCredits.length\\(\\) != 0\\) and"},
      {"T", "1", kLong, "", "\\(mAppCredits.length\\(\\) != 0\\) and"},
      {"T", "1", "c", kLong, "mAppInfo\\[i\\].length\\(\\) <= \\(mAboutBoxWidth - 4\\)"},
  };
  // Each row breaks one rule only, so the condition printed shows which check stopped the program.
  // The empty info line added in the other rows is allowed and does not stop anything.
  for (const BadTexts& theCase : kCases) {
    TestConsole theConsole("");
    theConsole.SetTexts(theCase.mTitle, theCase.mVersion, theCase.mCredits);
    theConsole.AddInfo(theCase.mInfo);
    EXPECT_DEATH(theConsole.ShowAboutBox(), theCase.mCondition);
  }
}

}  // namespace
