/*
 * Runs the menu loop: load the table once, then refresh which commands are available, show the
 * menu, ask for a shortcut and carry the command out. A failing command is reported and the loop
 * goes on; quit or the end of input leaves it.
 */
#include "ConsoleMenuApp.h"

#include <ostream>

#include "Assert.h"

namespace yarl {

ConsoleMenuApp::ConsoleMenuApp() = default;

ConsoleMenuApp::ConsoleMenuApp(std::istream& iIn, std::ostream& iOut, std::ostream& iErr)
    : ConsoleApp(iIn, iOut, iErr) {}

void ConsoleMenuApp::Run() {
  LoadMenu();
  try {
    while (true) {
      for (int i = 0; i < mMainCommands.GetNumCommands(); ++i) {
        cmdInfo_t* theEntry = mMainCommands.GetCommand(i);
        // Asked anew before every menu, since the last command may have changed what is possible.
        theEntry->mActive = UpdateCmd(theEntry->mCmd);
      }
      const int theCmd = AskUserCommand(&mMainCommands, nullptr);
      // Quit is handled here and never reaches ObeyCmd, but it still needs an active table entry
      // to be chosen.
      if (theCmd == kCmd_Quit) return;
      try {
        ObeyCmd(theCmd);
      } catch (const EndOfInput&) {
        // Without this clause the catch-all below would swallow the end of input and the loop
        // would continue.
        throw;
      } catch (const Error& theError) {
        ReportError(theError);
      } catch (...) {
        ReportError("Unidentified error");
      }
    }
  } catch (const EndOfInput&) {
    // The input has ended: finish as if quit had been chosen.
  }
}

int ConsoleMenuApp::AskUserCommand(CommandMgr* iCommandMgr, const char* iMenuTitle) {
  YARL_ASSERT_TEXT(iCommandMgr != nullptr, "iCommandMgr != 0");
  const int theNumCommands = iCommandMgr->GetNumCommands();
  YARL_ASSERT(0 <= theNumCommands);

  // The caller's title comes first, then the table's own, then this default.
  const char* theHeading = "Command Menu";
  if (iMenuTitle != nullptr) {
    theHeading = iMenuTitle;
  } else if (!iCommandMgr->GetTitle().empty()) {
    theHeading = iCommandMgr->GetTitle().c_str();
  }
  Out() << '\n' << theHeading << ":" << '\n';
  for (int i = 0; i < theNumCommands; ++i) PrintMenuChoice(iCommandMgr->GetCommand(i));

  int theCmd = iCommandMgr->GetCommandWithShortcut(AskStringQuestion("What is your command"));
  while (theCmd == kCmd_Null) {
    ReportError("That's not a valid command");
    theCmd = iCommandMgr->GetCommandWithShortcut(AskStringQuestion("What is your command"));
  }
  return theCmd;
}

void ConsoleMenuApp::PrintMenuChoice(const cmdInfo_t* iCommandPtr) {
  if (iCommandPtr->mActive) {
    Out() << "   " << iCommandPtr->mShortcut << "> " << iCommandPtr->mMenuStr << '\n';
  } else if (mCmdsVisible) {
    Out() << "   -> " << iCommandPtr->mMenuStr << '\n';
  }
}

}  // namespace yarl
