// tessarin merge: the result files of a run cut by --replicates, from its
// pieces, byte for byte those the whole run writes with --output NAME.
#include <CLI/CLI.hpp>

#include <memory>
#include <string>
#include <vector>

#include "cli/CliCommand.h"
#include "cli/CliFigures.h"
#include "cli/CommandReport.h"
#include "cli/TableOnlyOption.h"
#include "runs/MergeRun.h"

// Registers the merge subcommand and returns it with its run function, which reads the Options
// filled by the parser. The run joins the pieces with RunMerge, which also supplies the figures'
// subtitle, then draws the figures if asked, applies the table-only choice and reports the files.
// Both the pieces and the output name are required, so the run never starts without them.
CliCommand AddMergeCommand(CLI::App& ioTool) {
  struct Options {
    std::vector<std::string> mPieces;
    std::string mOutputName;
    bool mDoFigures = false;
    bool mIsTableOnly = false;
  };
  auto theOptions = std::make_shared<Options>();
  CLI::App* theCommand = ioTool.add_subcommand(
      "merge", "Join the pieces of a run cut by --replicates into the files the whole run writes");
  theCommand->add_option("PIECE", theOptions->mPieces, "The piece files, in any order")
      ->required()
      ->type_name("PIECE");
  theCommand->add_option("--output", theOptions->mOutputName,
                         "Name and place the result files as the run's --output NAME would, e.g. results/run1")
      ->required()
      ->type_name("NAME");
  AddFiguresOption(*theCommand, theOptions->mDoFigures);
  AddTableOnlyOption(*theCommand, theOptions->mIsTableOnly);

  const auto theRun = [theOptions](const CliIo& iIo) {
    MergeResult theResult = RunMerge(theOptions->mPieces, theOptions->mOutputName, true);
    if (theOptions->mDoFigures) {
      RunContext theContext;
      theContext.mOutputBase = theOptions->mOutputName;
      theContext.mIsStaged = true;
      WriteResultFigures(theResult.mSubtitle, theContext, theResult, iIo.mErr);
    }
    // Comes after the figures, which find the merged files through theResult.mFiles, and before
    // the report, which lists what the result then holds.
    if (theOptions->mIsTableOnly) KeepTablesOnly(theResult);
    WriteReportHeader(iIo.mOut);
    WriteRunReport(iIo.mOut, theResult);
    return 0;
  };
  return {theCommand, theRun};
}
