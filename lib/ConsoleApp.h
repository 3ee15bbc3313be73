// ConsoleApp: the base of a console program of the library. It holds the
// about-box texts and the console layout, prints the about box and the
// farewell, asks typed questions and validates the answers (asking again
// until an answer is acceptable), and reports errors, progress and messages.
// Questions and messages go to the output stream, answers come from the input
// stream and error reports go to the error stream; the program uses the
// standard streams, tests substitute string streams.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "Error.h"

namespace yarl {

extern const char* const kDefaultAppTitle;
extern const char* const kDefaultAppVersion;
extern const char* const kDefaultAppCredit;

// Thrown by getAnswer when the input stream has ended. It is not an Error:
// command guards let it pass, and the menu loop ends as if quit was chosen.
struct EndOfInput {};

class ConsoleApp {
 public:
  ConsoleApp();
  ConsoleApp(std::istream& iIn, std::ostream& iOut, std::ostream& iErr);
  virtual ~ConsoleApp() = default;
  ConsoleApp(const ConsoleApp&) = delete;
  ConsoleApp& operator=(const ConsoleApp&) = delete;

  virtual void Startup();
  virtual void Run() = 0;
  virtual void Quit();
  virtual void ShowAboutBox();

  void PrintAboutString(const std::string& iContentString);
  void PrintAboutBorder();

  void PrintQuestion(const char* iPromptCstr);
  void PrintQuestion(const std::string& iPromptStr);
  void PrintQuestion(const std::string* iPromptStr);
  std::string getAnswer();

  void ReportError(const char* iMsg);
  void ReportError(const std::exception& theError);
  void ReportProgress(const char* iMsg);
  void Report(const char* iPrompt);

  std::string AskStringQuestion(const char* iPromptCstr);
  long AskIntWithMinQuestion(const char* iPromptCstr, long iMin);
  long AskIntWithBoundsQuestion(const char* iPromptCstr, long iMin, long iMax);
  bool AskYesNoQuestion(const char* iPromptCstr);
  char AskMultiChoice(const char* iPromptCstr, const char* iChoiceStr);

  std::string askString(const char* iPromptCstr);
  long askIntegerWithMin(const char* iPromptCstr, long iMin);
  long askIntegerWithBounds(const char* iPromptCstr, long iMin, long iMax);
  bool askYesNo(const char* iPromptCstr);
  char askMultiChoice(const char* iPromptCstr, const char* iChoiceStr);

  std::istream& In() { return *mIn; }
  std::ostream& Out() { return *mOut; }
  std::ostream& Err() { return *mErr; }

 protected:
  void CalcAboutBoxIndent();
  void SetCmdVisibility(bool iCmdsVisible);

  std::string mAppTitle;
  std::string mAppVersion;
  std::string mAppCredits;
  std::vector<std::string> mAppInfo;  // further about-box lines, in order
  bool mCmdsVisible = false;          // menus list unavailable commands too
  unsigned mScreenColsWidth = 75;
  unsigned mAboutBoxWidth = 60;       // outer width, frame included
  unsigned mAboutBoxIndent = 0;       // (mScreenColsWidth - mAboutBoxWidth) / 2
  unsigned mPromptWidth = 60;         // field in which a question is printed

 private:
  std::istream* mIn;   // not owned
  std::ostream* mOut;  // not owned
  std::ostream* mErr;  // not owned
};

}  // namespace yarl
