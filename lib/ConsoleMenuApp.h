// ConsoleMenuApp: a ConsoleApp with a main command table and the menu loop.
// The derived application fills the table, says which commands are available
// and carries them out.
#pragma once

#include "CommandMgr.h"
#include "ConsoleApp.h"

namespace yarl {

class ConsoleMenuApp : public ConsoleApp {
 public:
  ConsoleMenuApp();
  ConsoleMenuApp(std::istream& iIn, std::ostream& iOut, std::ostream& iErr);

  // The menu loop; returns when quit is chosen or the input has ended.
  void Run() override;
  int AskUserCommand(CommandMgr* iCommandMgr, const char* iMenuTitle);
  void PrintMenuChoice(const cmdInfo_t* iCommandPtr);

  virtual void LoadMenu() = 0;
  virtual bool UpdateCmd(int iCmdId) = 0;
  virtual void ObeyCmd(int iCmdId) = 0;

 protected:
  CommandMgr mMainCommands;
};

}  // namespace yarl
