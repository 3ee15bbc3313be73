/*
 * Turns the argument list into the run of one command or into the interactive session, and the
 * outcome into an exit status. Each command registers its options on the shared parser and hands
 * back its CLI::App with a function to run; after parsing, the one marked as parsed is run with
 * the streams. Mistakes met by the parser and UsageErrors thrown by a running command end alike,
 * in a message, a pointer to the help and status 2, while other standard exceptions from a command
 * give status 1.
 */
#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>

#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "cli/CliCommand.h"
#include "session/TessarinApp.h"
#include "cli/UsageError.h"

namespace {

const char* const kToolDescription =
    "Population-genetic analysis of multilocus genotype data. Without a command, the interactive session starts.";

// The interactive session, as the program runs without arguments.
int RunSession(std::istream& iIn, std::ostream& iOut, std::ostream& iErr, long iSeed) {
  TessarinApp theApp(iIn, iOut, iErr);
  // 0 stands for no --seed, which the accepted range, starting at 1, leaves free.
  if (iSeed != 0) theApp.SetSeed(iSeed);
  theApp.Startup();
  theApp.Run();
  theApp.Quit();
  return 0;
}

// A mistaken command line: one line saying what is wrong, one pointing to the help.
int ReportUsageError(std::ostream& ioErr, const std::string& iMessage, const CLI::App* iCommand) {
  ReportCommandError(ioErr, iMessage.c_str());
  std::string theHelp = "tessarin";
  if (iCommand != nullptr && !iCommand->get_name().empty()) theHelp += " " + iCommand->get_name();
  ioErr << "Run '" << theHelp << " --help' for the options." << std::endl;
  return 2;
}

}  // namespace

void ReportCommandError(std::ostream& ioErr, const char* iMessage) { ioErr << "Error: " << iMessage << "!" << std::endl; }

CommandProgress::CommandProgress(const CliIo& iIo, const DatasetOptions& iOptions, TessarinModel& ioModel,
                                 const char* iWhat)
    : mModel(ioModel) {
  // With --quiet, or when errors go to a file or pipe, mLine stays empty and the model is given no
  // progress to report to.
  if (iOptions.mQuiet || !iIo.mIsErrTerminal) return;
  mLine.emplace(iIo.mErr, iWhat);
  mModel.SetProgress(&*mLine);
}

// A destructor's body runs before the members are destroyed, so the model lets go of mLine while
// it still exists; the model lives on and would otherwise hold a dangling pointer.
CommandProgress::~CommandProgress() { mModel.SetProgress(nullptr); }

int RunCommandLine(int iArgc, const char* const* iArgv, std::istream& iIn, std::ostream& iOut, std::ostream& iErr,
                   bool iIsErrTerminal) {
  CLI::App theTool(kToolDescription, "tessarin");
  theTool.set_version_flag("--version", std::string("tessarin ") + kTessarinVersion);
  long theSessionSeed = 0;
  theTool.add_option("--seed", theSessionSeed, "Start the interactive session's random numbers from this seed")
      ->check(CLI::Range(kMinSeed, kMaxSeed).description(""))
      ->type_name("N");
  // One command at most; with none, the parse succeeds and the session starts at the end.
  theTool.require_subcommand(0, 1);
  theTool.get_formatter()->label("SUBCOMMAND", "COMMAND");
  theTool.get_formatter()->label("Subcommands", "Commands");
  theTool.footer("Run 'tessarin COMMAND --help' for the options of a command.");

  std::vector<CliCommand> theCommands = {AddDiversityCommand(theTool), AddPlotCommand(theTool),
                                         AddThetaCommand(theTool), AddPartitionsCommand(theTool),
                                         AddPrintCommand(theTool), AddSummaryCommand(theTool),
                                         AddConvertCommand(theTool),   AddDistanceCommand(theTool),
                                         AddMsnCommand(theTool),       AddAmovaCommand(theTool),
                                         AddClonesCommand(theTool),
                                         AddTreeCommand(theTool),
                                         AddMergeCommand(theTool),     AddPiecesCommand(theTool)};

  // A first word that is neither an option nor a command is a mistyped command.
  const auto isCommand = [&theCommands](const std::string& iWord) {
    for (const CliCommand& theCommand : theCommands) {
      if (theCommand.mCommand->get_name() == iWord) return true;
    }
    return false;
  };
  // Tested before parsing, so that the message can name the word. An empty first word is refused
  // here too, as its first character is the terminating null and not a dash.
  if (iArgc > 1 && iArgv[1][0] != '-' && !isCommand(iArgv[1])) {
    return ReportUsageError(iErr, std::string("'") + iArgv[1] + "' is not a command of tessarin", nullptr);
  }

  // The command whose options were being read when parsing failed, for the help pointer.
  const CLI::App* theFailedCommand = nullptr;
  // CallForHelp and CallForVersion derive from ParseError, so their handlers have to stand before
  // its own; otherwise --help would be reported as a mistake with status 2.
  try {
    theTool.parse(iArgc, iArgv);
  } catch (const CLI::CallForHelp&) {
    const CLI::App* theHelped = &theTool;
    for (const CliCommand& theCommand : theCommands) {
      if (theCommand.mCommand->parsed()) theHelped = theCommand.mCommand;
    }
    // A command's usage line names the program too.
    std::string theHelp = theHelped->help();
    const std::string theUsage = "Usage: " + theHelped->get_name() + " ";
    // For the command diversity, "Usage: diversity " becomes "Usage: tessarin diversity ". If the
    // help holds no such text, it is printed unchanged.
    if (theHelped != &theTool && theHelp.find(theUsage) != std::string::npos) {
      theHelp.replace(theHelp.find(theUsage), theUsage.size(), "Usage: tessarin " + theHelped->get_name() + " ");
    }
    iOut << theHelp;
    return 0;
  } catch (const CLI::CallForVersion&) {
    iOut << theTool.version() << std::endl;
    return 0;
  } catch (const CLI::ParseError& theError) {
    for (const CliCommand& theCommand : theCommands) {
      if (theCommand.mCommand->parsed()) theFailedCommand = theCommand.mCommand;
    }
    return ReportUsageError(iErr, theError.what(), theFailedCommand);
  }

  const CliIo theIo{iOut, iErr, iIsErrTerminal};
  for (const CliCommand& theCommand : theCommands) {
    if (!theCommand.mCommand->parsed()) continue;
    // The seed read here belongs to the session: "tessarin --seed 5 diversity DATA" is refused
    // with status 2 rather than run with the 5 ignored.
    if (theSessionSeed != 0) {
      return ReportUsageError(iErr, "--seed goes after the command", theCommand.mCommand);
    }
    try {
      const int theStatus = theCommand.mRun(theIo);
      // Results a script cannot read were not delivered (a full disk behind a redirection, say).
      if (!iOut.flush()) {
        ReportCommandError(iErr, "could not write the report to standard output");
        return 1;
      }
      return theStatus;
    } catch (const UsageError& theError) {
      return ReportUsageError(iErr, theError.what(), theCommand.mCommand);
    } catch (const std::bad_alloc&) {
      // Caught ahead of std::exception, its base class, so that the user reads this text and not
      // the library's what().
      ReportCommandError(iErr, "Memory allocation failed");
    } catch (const std::exception& theError) {
      ReportCommandError(iErr, theError.what());
    }
    // Reached from the two handlers above that report without returning.
    return 1;
  }
  return RunSession(iIn, iOut, iErr, theSessionSeed);
}
