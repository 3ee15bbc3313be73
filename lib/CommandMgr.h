// CommandMgr: a table of menu commands. Entries keep the order in which they
// were added, which is the menu order and the search order of shortcuts.
#pragma once

#include <string>
#include <vector>

namespace yarl {

constexpr int kCmd_Null = -1;  // no command; never the identifier of an entry
constexpr int kCmd_Quit = -3;  // choosing it ends the menu loop

struct cmdInfo_t {
  int mCmd;                 // the command identifier
  std::string mShortcut;    // what the user types to choose the command
  std::string mMenuStr;     // the text shown in the menu
  bool mActive = false;     // whether the command is currently available
};

class CommandMgr {
 public:
  CommandMgr();

  void SetConvertShortcut(bool iConvert);
  void AddCommand(int iCmdId, const char* iShortcutCstr, const char* iTitleCstr);
  void AddCommand(int iCmdId, char iShortcut, const char* iTitleCstr);
  int GetNumCommands() const;
  int countCommands() const;
  cmdInfo_t* GetCommand(int thePosn);
  int GetCommandWithShortcut(const char* iShortcutCstr) const;
  int GetCommandWithShortcut(const std::string& iShortcut) const;
  void SetCommandActive(int iTargetCmd, bool iActivity);
  void SetCommandActive(bool iActivity);
  const std::string& GetTitle() const { return mTitle; }

 private:
  void init(const char* iTitleCstr);

  std::string mTitle;                // menu heading when not empty
  std::vector<cmdInfo_t> mCommands;  // entries in menu order
  bool mDoCaseConversion = true;     // shortcuts compared ignoring ASCII case
};

}  // namespace yarl
