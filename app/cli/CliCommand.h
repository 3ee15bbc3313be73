// The pieces every command of the command line is made of. Each command
// lives in a file of its own (Cli<Name>Command.cpp): it adds its subcommand
// and options to the tool and returns the function that carries it out once
// the arguments are parsed. That function reads no argument and no standard
// input: the options have already filled its settings.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>

#include "cli/DatasetOptions.h"
#include "cli/RandomOptions.h"
#include "ProgressLine.h"

namespace CLI {
class App;
}

// The streams of a command: results on iOut, errors and progress on iErr.
struct CliIo {
  std::ostream& mOut;
  std::ostream& mErr;
  bool mIsErrTerminal = false;  // progress is shown only on a terminal
};

struct CliCommand {
  CLI::App* mCommand = nullptr;          // the subcommand, owned by the tool
  std::function<int(const CliIo&)> mRun;  // returns the exit status; throws UsageError or the program's errors
};

// Shows the progress of a model's analysis as a line on the terminal, unless
// --quiet was given or standard error is no terminal.
class CommandProgress {
 public:
  CommandProgress(const CliIo& iIo, const DatasetOptions& iOptions, TessarinModel& ioModel, const char* iWhat);
  ~CommandProgress();
  CommandProgress(const CommandProgress&) = delete;
  CommandProgress& operator=(const CommandProgress&) = delete;

 private:
  TessarinModel& mModel;
  std::optional<yarl::ProgressLine> mLine;
};

// The progress line of a run on the packed store, shown on a terminal
// unless --quiet; Observer() is null when it is not shown.
class PackedProgress {
 public:
  PackedProgress(const CliIo& iIo, bool iIsQuiet, const char* iWhat) {
    if (!iIsQuiet && iIo.mIsErrTerminal) mLine.emplace(iIo.mErr, iWhat);
  }
  yarl::ProgressObserver* Observer() { return mLine ? &*mLine : nullptr; }

 private:
  std::optional<yarl::ProgressLine> mLine;
};

// Writes an error as the interactive session does: "Error: ...!".
void ReportCommandError(std::ostream& ioErr, const char* iMessage);

CliCommand AddDiversityCommand(CLI::App& ioTool);
CliCommand AddPlotCommand(CLI::App& ioTool);
CliCommand AddThetaCommand(CLI::App& ioTool);
CliCommand AddPartitionsCommand(CLI::App& ioTool);
CliCommand AddPrintCommand(CLI::App& ioTool);
CliCommand AddSummaryCommand(CLI::App& ioTool);
CliCommand AddConvertCommand(CLI::App& ioTool);
CliCommand AddMergeCommand(CLI::App& ioTool);
CliCommand AddPiecesCommand(CLI::App& ioTool);
CliCommand AddDistanceCommand(CLI::App& ioTool);
CliCommand AddMsnCommand(CLI::App& ioTool);
CliCommand AddAmovaCommand(CLI::App& ioTool);
CliCommand AddClonesCommand(CLI::App& ioTool);
CliCommand AddTreeCommand(CLI::App& ioTool);
