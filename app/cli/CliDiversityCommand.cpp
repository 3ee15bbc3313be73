// tessarin diversity: genotypic diversity and linkage disequilibrium, the
// menu's command g.
#include <CLI/CLI.hpp>

#include <memory>
#include <ostream>

#include "cli/CliCommand.h"
#include "cli/CliFigures.h"
#include "cli/CommandReport.h"
#include "cli/PieceOptions.h"
#include "cli/UsageError.h"
#include "runs/DiversityRun.h"
#include "Error.h"

CliCommand AddDiversityCommand(CLI::App& ioTool) {
  struct Options {
    DatasetOptions mDataset;
    DiversitySettings mSettings;
    bool mDoFigures = false;
    PieceOptions mPiece;
  };
  auto theOptions = std::make_shared<Options>();
  CLI::App* theCommand =
      ioTool.add_subcommand("diversity", "Genotypic diversity and linkage disequilibrium (files .stats, .pairs, .paup)");
  AddDatasetOptions(*theCommand, theOptions->mDataset);
  theCommand->add_flag("--pairwise", theOptions->mSettings.mDoPairwise, "Also the statistic of every pair of loci");
  theCommand->add_option("--randomizations", theOptions->mSettings.mNumRandomizations,
                         "Randomized datasets to analyse for the P values (default 0)")
      ->check(CLI::Range(0L, kMaxRandomizations).description(""))
      ->type_name("N");
  theCommand->add_flag("--paup", theOptions->mSettings.mDoPaup, "Also save every analysed dataset as NEXUS");
  AddFiguresOption(*theCommand, theOptions->mDoFigures);
  AddPieceOptions(*theCommand, theOptions->mPiece);

  const auto theRun = [theOptions, theCommand](const CliIo& iIo) {
    const DatasetOptions& theDataset = theOptions->mDataset;
    const DiversitySettings& theSettings = theOptions->mSettings;
    RefuseUnseededPiece(theOptions->mPiece, theDataset);
    std::unique_ptr<TessarinModel> theModel = LoadCommandDataset(theDataset, iIo.mErr);
    RunContext theContext = MakeCommandRunContext(theDataset, theSettings.mNumRandomizations > 0, iIo.mErr);
    const long theNum = theSettings.mNumRandomizations;
    const std::string theFigureSettings = theNum > 0 ? std::to_string(theNum) + " randomisations" : "";
    if (!theOptions->mPiece.mReplicates.empty() && theSettings.mDoPaup) {
      throw UsageError("--paup cannot be cut by --replicates: the NEXUS file names the run's own log file");
    }
    RequestPiece(*theCommand, theOptions->mPiece, theDataset, theNum, theOptions->mDoFigures,
                 RunFigureSubtitle(*theModel, theContext, theFigureSettings), theContext);
    CommandProgress theProgress(iIo, theDataset, *theModel, "randomizations");
    RunResult theResult;
    try {
      theResult = RunDiversity(*theModel, theContext, theSettings);
    } catch (const yarl::FormatError& theError) {
      ReportCommandError(iIo.mErr, theError.what());
      iIo.mErr << DiversityRecodeAdvice(*theModel) << std::endl;
      return 1;
    }
    if (theOptions->mDoFigures) WriteRunFigures(*theModel, theContext, theFigureSettings, theResult, iIo.mErr);
    WriteReportHeader(iIo.mOut);
    WriteRunReport(iIo.mOut, theResult);
    return 0;
  };
  return {theCommand, theRun};
}
