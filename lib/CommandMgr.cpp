/*
 * Keeps menu commands in a vector and finds them by position, by shortcut or by identifier, each
 * search running from the front. Entries start unavailable, so a shortcut finds nothing until one
 * of the SetCommandActive methods, or a caller writing through GetCommand, turns its entry on.
 */
#include "CommandMgr.h"

#include <locale>

#include "Assert.h"

namespace yarl {

CommandMgr::CommandMgr() { init(""); }

void CommandMgr::init(const char* iTitleCstr) {
  mTitle = iTitleCstr;
  mDoCaseConversion = true;
}

void CommandMgr::SetConvertShortcut(bool iConvert) { mDoCaseConversion = iConvert; }

void CommandMgr::AddCommand(int iCmdId, const char* iShortcutCstr, const char* iTitleCstr) {
  YARL_ASSERT(kCmd_Null != iCmdId);
  mCommands.push_back(cmdInfo_t{iCmdId, iShortcutCstr, iTitleCstr, false});
}

void CommandMgr::AddCommand(int iCmdId, char iShortcut, const char* iTitleCstr) {
  // Makes a null-terminated string of the single character, for the overload above.
  const char theShortcut[] = {iShortcut, '\0'};
  AddCommand(iCmdId, theShortcut, iTitleCstr);
}

int CommandMgr::GetNumCommands() const { return static_cast<int>(mCommands.size()); }

int CommandMgr::countCommands() const { return GetNumCommands(); }

cmdInfo_t* CommandMgr::GetCommand(int thePosn) {
  YARL_ASSERT_TEXT((0 <= thePosn) && (thePosn < GetNumCommands()), "(0 <= thePosn) && (thePosn < mCommands.size())");
  // The pointer goes into the vector, so a later AddCommand may invalidate it.
  return &mCommands[static_cast<std::vector<cmdInfo_t>::size_type>(thePosn)];
}

int CommandMgr::GetCommandWithShortcut(const char* iShortcutCstr) const {
  return GetCommandWithShortcut(std::string(iShortcutCstr));
}

int CommandMgr::GetCommandWithShortcut(const std::string& iShortcut) const {
  const int theNumCommands = GetNumCommands();
  YARL_ASSERT(0 < theNumCommands);
  // The classic locale lower-cases ASCII letters only.
  auto theFold = [this](std::string iText) {
    if (mDoCaseConversion) {
      for (char& theChar : iText) theChar = std::tolower(theChar, std::locale::classic());
    }
    return iText;
  };
  // Both sides are folded, so "Q" finds "q" while conversion is on.
  const std::string theTyped = theFold(iShortcut);
  for (const cmdInfo_t& theEntry : mCommands) {
    // Inactive entries are passed over, so two entries may share a shortcut; the first active one
    // wins.
    if (theEntry.mActive && theFold(theEntry.mShortcut) == theTyped) return theEntry.mCmd;
  }
  return kCmd_Null;
}

void CommandMgr::SetCommandActive(int iTargetCmd, bool iActivity) {
  const int theNumCommands = GetNumCommands();
  YARL_ASSERT(0 < theNumCommands);
  for (cmdInfo_t& theEntry : mCommands) {
    // Stops at the first match; a second entry with the same identifier keeps its state.
    if (theEntry.mCmd == iTargetCmd) {
      theEntry.mActive = iActivity;
      return;
    }
  }
  YARL_ASSERT(false);  // the identifier is not in the table
}

void CommandMgr::SetCommandActive(bool iActivity) {
  for (cmdInfo_t& theEntry : mCommands) theEntry.mActive = iActivity;
}

}  // namespace yarl
