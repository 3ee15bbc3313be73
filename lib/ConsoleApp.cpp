/*
 * Implements the text dialogue of a console program over three streams it refers to but does not
 * own. The Ask methods hand over to their lower-case counterparts, which build a prompt, print it
 * with PrintQuestion and read a line with getAnswer. The validating ones repeat this until an
 * answer passes, reporting each refusal, and the only other way out of their loops is an exception
 * such as the EndOfInput that getAnswer throws. The about box is laid out from the width and
 * indent fields.
 */
#include "ConsoleApp.h"

#include <iomanip>
#include <iostream>
#include <locale>

#include "Assert.h"
#include "StringUtils.h"

namespace yarl {

const char* const kDefaultAppTitle = "Standard Console App";
const char* const kDefaultAppVersion = "0.1";
const char* const kDefaultAppCredit = "The yarl console library";

// Delegates to the stream constructor, so both ways of construction set the same defaults.
ConsoleApp::ConsoleApp() : ConsoleApp(std::cin, std::cout, std::cerr) {}

ConsoleApp::ConsoleApp(std::istream& iIn, std::ostream& iOut, std::ostream& iErr)
    : mAppTitle(kDefaultAppTitle),
      mAppVersion(kDefaultAppVersion),
      mAppCredits(kDefaultAppCredit),
      mIn(&iIn),
      mOut(&iOut),
      mErr(&iErr) {
  CalcAboutBoxIndent();
}

// With the default widths this gives (75 - 60) / 2 = 7. The box must not be wider than the screen,
// because the subtraction is unsigned. The indent is stored, so it has to be computed again after
// either width changes.
void ConsoleApp::CalcAboutBoxIndent() { mAboutBoxIndent = (mScreenColsWidth - mAboutBoxWidth) / 2; }

void ConsoleApp::SetCmdVisibility(bool iCmdsVisible) { mCmdsVisible = iCmdsVisible; }

void ConsoleApp::Startup() { ShowAboutBox(); }

void ConsoleApp::Quit() {
  Out() << '\n' << "Goodbye";
  // Compares the text, not the pointer: an application that kept the default title gets a plain
  // "Goodbye!".
  if (mAppTitle != kDefaultAppTitle) Out() << " from " << mAppTitle;
  Out() << "!" << std::endl;
}

void ConsoleApp::ShowAboutBox() {
  // All texts are checked before anything is printed. The 4 columns taken off are the two frame
  // stars and one blank on each side, so a box of 60 takes texts of up to 56 characters.
  YARL_ASSERT_TEXT((mAppTitle.length() != 0) && (mAppTitle.length() <= (mAboutBoxWidth - 4)),
                   "(mAppTitle.length() != 0) and (mAppTitle.length() <= (mAboutBoxWidth - 4))");
  YARL_ASSERT_TEXT((mAppVersion.length() != 0) && (mAppVersion.length() <= (mAboutBoxWidth - 4)),
                   "(mAppVersion.length() != 0) and (mAppVersion.length() <= (mAboutBoxWidth - 4))");
  YARL_ASSERT_TEXT((mAppCredits.length() != 0) && (mAppCredits.length() <= (mAboutBoxWidth - 4)),
                   "(mAppCredits.length() != 0) and (mAppCredits.length() <= (mAboutBoxWidth - 4))");
  for (std::vector<std::string>::size_type i = 0; i < mAppInfo.size(); ++i) {
    YARL_ASSERT_TEXT(mAppInfo[i].length() <= (mAboutBoxWidth - 4), "mAppInfo[i].length() <= (mAboutBoxWidth - 4)");
  }

  Out() << '\n';
  PrintAboutBorder();
  // The " v" joining title and version is not counted, so the joined line
  // may fill the whole inside of the frame.
  if (mAppTitle.length() + mAppVersion.length() <= mAboutBoxWidth - 4) {
    PrintAboutString(mAppTitle + " v" + mAppVersion);
  } else {
    // Too long to share a line, so title and version get one each.
    PrintAboutString(mAppTitle);
    PrintAboutString(mAppVersion);
  }
  PrintAboutString("");
  PrintAboutString(mAppCredits);
  for (const std::string& theLine : mAppInfo) PrintAboutString(theLine);
  PrintAboutBorder();
  Out() << std::endl;
}

void ConsoleApp::PrintAboutString(const std::string& iContentString) {
  const std::string::size_type theInside = mAboutBoxWidth - 2;
  const std::string::size_type theLength = iContentString.length();
  // Centres the text between the stars. For "Standard Console App v0.1", 25 characters in an
  // inside width of 58, 16 blanks go before and 58 - 25 - 16 = 17 after; an odd blank falls on the
  // right. A text as wide as the inside or wider gets no padding.
  const std::string::size_type theBefore = theLength < theInside ? (theInside - theLength) / 2 : 0;
  const std::string::size_type theAfter = theLength < theInside ? theInside - theLength - theBefore : 0;
  Out() << std::string(mAboutBoxIndent, ' ') << '*' << std::string(theBefore, ' ') << iContentString
        << std::string(theAfter, ' ') << '*' << '\n';
}

void ConsoleApp::PrintAboutBorder() {
  Out() << std::string(mAboutBoxIndent, ' ') << std::string(mAboutBoxWidth, '*') << '\n';
}

void ConsoleApp::PrintQuestion(const char* iPromptCstr) { PrintQuestion(std::string(iPromptCstr)); }

void ConsoleApp::PrintQuestion(const std::string* iPromptStr) { PrintQuestion(*iPromptStr); }

// Pads the question to the prompt width so that the colons of successive questions line up. Left
// alignment stays set on a stream, hence the return to right afterwards, and the flush shows the
// question before the program waits for input.
void ConsoleApp::PrintQuestion(const std::string& iPromptStr) {
  YARL_ASSERT(iPromptStr.length() < mPromptWidth);
  Out() << std::left << std::setw(static_cast<int>(mPromptWidth)) << iPromptStr << std::right << ": " << std::flush;
}

std::string ConsoleApp::getAnswer() {
  std::string theAnswer;
  // getline fails only when the input has ended before any character of the
  // line; a last line without a line feed is still an answer.
  if (!std::getline(In(), theAnswer)) throw EndOfInput{};
  eraseFlankingSpace(theAnswer);
  return theAnswer;
}

void ConsoleApp::ReportError(const char* iMsg) {
  Out().flush();  // keep the order of output and error lines on a shared console
  Err() << "Error: " << iMsg << "!" << std::endl;
}

// Only the description from what() is shown; a path or line number held by the error is not added.
void ConsoleApp::ReportError(const std::exception& theError) { ReportError(theError.what()); }

void ConsoleApp::ReportProgress(const char* iMsg) { Out() << iMsg << " ..." << std::endl; }

void ConsoleApp::Report(const char* iPrompt) { Out() << iPrompt << std::endl; }

std::string ConsoleApp::AskStringQuestion(const char* iPromptCstr) { return askString(iPromptCstr); }

long ConsoleApp::AskIntWithMinQuestion(const char* iPromptCstr, long iMin) {
  return askIntegerWithMin(iPromptCstr, iMin);
}

long ConsoleApp::AskIntWithBoundsQuestion(const char* iPromptCstr, long iMin, long iMax) {
  return askIntegerWithBounds(iPromptCstr, iMin, iMax);
}

bool ConsoleApp::AskYesNoQuestion(const char* iPromptCstr) { return askYesNo(iPromptCstr); }

char ConsoleApp::AskMultiChoice(const char* iPromptCstr, const char* iChoiceStr) {
  return askMultiChoice(iPromptCstr, iChoiceStr);
}

// Takes any answer, an empty one included.
std::string ConsoleApp::askString(const char* iPromptCstr) {
  PrintQuestion(std::string(iPromptCstr) + "?");
  return getAnswer();
}

long ConsoleApp::askIntegerWithMin(const char* iPromptCstr, long iMin) {
  // A minimum of 1 is shown as "? [1+]".
  const std::string thePrompt = std::string(iPromptCstr) + "? [" + std::to_string(iMin) + "+]";
  while (true) {
    PrintQuestion(thePrompt);
    // Declared inside the loop, so an overflow in one answer does not carry over to the next.
    bool isOverflow = false;
    const long theValue = String2Long(getAnswer(), &isOverflow);
    if (!isOverflow && iMin <= theValue) return theValue;
    ReportError("That's below the possible range");
  }
}

long ConsoleApp::askIntegerWithBounds(const char* iPromptCstr, long iMin, long iMax) {
  const std::string thePrompt =
      std::string(iPromptCstr) + "? [" + std::to_string(iMin) + "-" + std::to_string(iMax) + "]";
  while (true) {
    PrintQuestion(thePrompt);
    const std::string theAnswer = getAnswer();
    bool isOverflow = false;
    const long theValue = String2Long(theAnswer, &isOverflow);
    // The text is tested as well as the number, and both bounds are inclusive. With bounds 1 and
    // 10 the prompt ends in "? [1-10]"; 10 is returned, while 12 is refused and the question asked
    // again.
    if (isWhole(theAnswer) && !isOverflow && iMin <= theValue && theValue <= iMax) return theValue;
    ReportError("That's outside the possible range");
  }
}

bool ConsoleApp::askYesNo(const char* iPromptCstr) {
  const std::string thePrompt = std::string(iPromptCstr) + "? [yn]";
  while (true) {
    PrintQuestion(thePrompt);
    std::string theAnswer = getAnswer();
    // The classic locale lower-cases ASCII letters only.
    for (char& theChar : theAnswer) theChar = std::tolower(theChar, std::locale::classic());
    // The answer is already in lower case here, so "Y" and "YES" are accepted too; other words
    // beginning with y or n are not.
    if (theAnswer == "y" || theAnswer == "yes") return true;
    if (theAnswer == "n" || theAnswer == "no") return false;
    ReportError("The answer must be 'y' or 'n'");
  }
}

char ConsoleApp::askMultiChoice(const char* iPromptCstr, const char* iChoiceStr) {
  const std::string thePrompt = std::string(iPromptCstr) + "? [" + iChoiceStr + "]";
  // Built once, before the loop, since the choices stay the same however often the question is
  // repeated.
  const std::string theRefusal = std::string("The answer must be one of '") + iChoiceStr + "'";
  while (true) {
    PrintQuestion(thePrompt);
    const std::string theAnswer = getAnswer();
    // The length test comes first, so an empty answer is refused without its first character being
    // looked at.
    if (theAnswer.length() == 1 && isMemberOf(theAnswer[0], iChoiceStr)) return theAnswer[0];
    ReportError(theRefusal.c_str());
  }
}

}  // namespace yarl
