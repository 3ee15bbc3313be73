// Test fixture for the analysis commands: a TessarinApp on string streams,
// run in a temporary folder, that loads a data file through its own open
// dialogue and then carries out one command with scripted answers; or the
// command line, run there with its outputs kept.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "session/TessarinApp.h"

class CommandSession : public ::testing::Test {
 protected:
  void SetUp() override {
    mOldDir = std::filesystem::current_path();
    const ::testing::TestInfo* theInfo = ::testing::UnitTest::GetInstance()->current_test_info();
    mDir = std::filesystem::temp_directory_path() /
           (std::string("tessarin-") + std::to_string(::getpid()) + "-" + theInfo->test_suite_name() + "-" +
            theInfo->name());
    std::filesystem::remove_all(mDir);
    std::filesystem::create_directories(mDir);
    std::filesystem::current_path(mDir);
  }

  void TearDown() override {
    std::filesystem::current_path(mOldDir);
    std::filesystem::remove_all(mDir);
  }

  static void WriteFile(const std::string& iName, const std::string& iText) {
    const std::filesystem::path thePath(iName);
    if (thePath.has_parent_path()) std::filesystem::create_directories(thePath.parent_path());
    std::ofstream(iName, std::ios::binary) << iText;
  }

  static std::string ReadFile(const std::string& iName) {
    std::ifstream theIn(iName, std::ios::binary);
    std::stringstream theText;
    theText << theIn.rdbuf();
    return theText.str();
  }

  // Writes iData to iDataName, loads it with the open command, lets iPrepare
  // shape the model (groupings), then runs iCmdId answering with iAnswers.
  // mOut and mErr keep what the command alone wrote.
  void RunCommand(const std::string& iDataName, const std::string& iData, int iCmdId, const std::string& iAnswers,
                  const std::function<void(TessarinModel&)>& iPrepare = {}) {
    WriteFile(iDataName, iData);
    mOut.str("");
    mErr.str("");
    std::istringstream theIn(iDataName + "\n" + iAnswers);
    TessarinApp theApp(theIn, mOut, mErr);
    theApp.LoadMenu();
    theApp.ObeyCmd(kCmd_Open);
    ASSERT_NE(theApp.GetModel(), nullptr) << mErr.str();
    if (iPrepare) iPrepare(*theApp.GetModel());
    mOut.str("");
    mErr.str("");
    theApp.ObeyCmd(iCmdId);
    mRemainingInput = theIn.eof() ? "" : std::string(std::istreambuf_iterator<char>(theIn), {});
  }

  // A question as the dialogue prints it: padded to 60 columns, then ": ".
  static std::string Question(const std::string& iPrompt) {
    return iPrompt + std::string(iPrompt.size() < 60 ? 60 - iPrompt.size() : 0, ' ') + ": ";
  }

  // Runs the command line `tessarin iArgs...` with an empty standard input;
  // returns its exit status, with what it wrote in mCliOut and mCliErr.
  int RunCommandLine(const std::vector<std::string>& iArgs) {
    std::vector<const char*> theArgv = {"tessarin"};
    for (const std::string& theArg : iArgs) theArgv.push_back(theArg.c_str());
    std::istringstream theIn;
    std::ostringstream theOut;
    std::ostringstream theErr;
    const int theStatus =
        ::RunCommandLine(static_cast<int>(theArgv.size()), theArgv.data(), theIn, theOut, theErr, false);
    mCliOut = theOut.str();
    mCliErr = theErr.str();
    return theStatus;
  }

  // A result file's text without the lines the command line adds to record
  // how its run was made (the program, the command, the seed): what runs
  // that differ only in how they were asked for have in common.
  static std::string WithoutRecord(const std::string& iText) {
    std::istringstream theLines(iText);
    std::string theKept;
    for (std::string theLine; std::getline(theLines, theLine);) {
      const bool isRecord = theLine.rfind("Program: tessarin ", 0) == 0 ||
                            theLine.rfind("Command: tessarin ", 0) == 0 || theLine.rfind("Seed: ", 0) == 0;
      if (!isRecord) theKept += theLine + "\n";
    }
    return theKept;
  }

  std::string LastLine() const {
    std::string theText = mOut.str();
    if (!theText.empty() && theText.back() == '\n') theText.pop_back();
    return theText.substr(theText.rfind('\n') + 1);
  }

  std::filesystem::path mOldDir;
  std::filesystem::path mDir;
  std::ostringstream mOut;
  std::ostringstream mErr;
  std::string mRemainingInput;  // answers the command did not read
  std::string mCliOut;          // what the last RunCommandLine wrote to standard output
  std::string mCliErr;          // and to standard error
};
