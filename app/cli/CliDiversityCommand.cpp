// tessarin diversity: genotypic diversity and linkage disequilibrium, the
// menu's command g.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>

#include "cli/CliCommand.h"
#include "cli/CliFigures.h"
#include "cli/CloneOptions.h"
#include "cli/CommandRecord.h"
#include "cli/CommandReport.h"
#include "cli/PieceOptions.h"
#include "cli/TableOnlyOption.h"
#include "cli/SnpDiversityCommand.h"
#include "cli/UsageError.h"
#include "runs/DiversityRun.h"
#include "Error.h"

// Registers the diversity subcommand and returns it with its run function, which shares the parsed
// Options with the command line. The run parses the SNP settings and checks the piece options
// before it loads data, then splits: data that take the packed path are handed whole to
// RunSnpDiversityCommand, and the rest go on to be loaded into a TessarinModel. On that second
// route the run record, the piece request and the progress display are set up before RunDiversity.
// Figures, the table-only choice and the report follow in that order, each working on the same
// RunResult.
CliCommand AddDiversityCommand(CLI::App& ioTool) {
  struct Options {
    DatasetOptions mDataset;
    CloneOptions mClones;
    DiversitySettings mSettings;
    bool mDoFigures = false;
    bool mIsTableOnly = false;
    std::string mWindows;        // --windows SIZE[,STEP] as typed
    std::size_t mSampleLoci = 0;
    long mNumSamplings = 0;
    PieceOptions mPiece;
  };
  auto theOptions = std::make_shared<Options>();
  CLI::App* theCommand =
      ioTool.add_subcommand("diversity", "Genotypic diversity and linkage disequilibrium (files .stats, .pairs, .paup)");
  AddDatasetOptions(*theCommand, theOptions->mDataset);
  AddCloneOptions(*theCommand, theOptions->mClones, theOptions->mDataset, nullptr, LineageUse::kCloneCorrection);
  AddRandomOptions(*theCommand, theOptions->mDataset,
                   {true, "randomizations, the windows and the sampled sets of loci", true});
  theCommand->add_flag("--pairwise", theOptions->mSettings.mDoPairwise, "Also the statistic of every pair of loci");
  AddCountOption(*theCommand, "--randomizations", theOptions->mSettings.mNumRandomizations,
                 "Randomized datasets to analyse for the P values (default 0)");
  theCommand->add_flag("--paup", theOptions->mSettings.mDoPaup, "Also save every analysed dataset as NEXUS");
  AddFiguresOption(*theCommand, theOptions->mDoFigures);
  AddTableOnlyOption(*theCommand, theOptions->mIsTableOnly);
  theCommand->add_option("--windows", theOptions->mWindows,
                         "SNP data: the statistics of windows of SIZE base pairs every STEP (default SIZE) along "
                         "each chromosome (file .windows)")
      ->type_name("SIZE[,STEP]");
  theCommand->add_option("--sample-loci", theOptions->mSampleLoci,
                         "SNP data: IndAssoc and rBarD of random sets of K loci (file .samples); with --samplings")
      ->type_name("K");
  AddCountOption(*theCommand, "--samplings", theOptions->mNumSamplings, "How many sets --sample-loci draws", 1)
      ->type_name("R");
  AddPieceOptions(*theCommand, theOptions->mPiece);
  AddRegionOption(*theCommand, theOptions->mPiece);

  const auto theRun = [theOptions, theCommand](const CliIo& iIo) {
    const DatasetOptions& theDataset = theOptions->mDataset;
    const DiversitySettings& theSettings = theOptions->mSettings;
    // mSampleLoci is 0 both when the option is absent and when 0 is typed. The count tells them
    // apart: --sample-loci 0 reaches the parser as 0, an absent option as nullopt.
    const std::optional<std::size_t> theSampleLoci =
        theCommand->count("--sample-loci") > 0 ? std::optional(theOptions->mSampleLoci) : std::nullopt;
    const SnpDiversitySettings theSnpRun =
        ParseSnpRunOptions(theOptions->mWindows, theSampleLoci, theOptions->mNumSamplings, theSettings);
    // One range of replicates cuts both kinds of repeat, so the larger number counts: 999
    // randomizations with 100 samplings are checked as 999.
    CheckPieceOptions(theOptions->mPiece, theDataset, std::max(theSettings.mNumRandomizations, theSnpRun.mNumSamplings),
                      theOptions->mDoFigures, theOptions->mIsTableOnly,
                      theSettings.mNumRandomizations > 0 || theSnpRun.mNumSamplings > 0);
    if (!theOptions->mPiece.mReplicates.empty() && theSettings.mDoPaup) {
      throw UsageError("--paup cannot be cut by --replicates: the NEXUS file names the run's own log file");
    }
    if (TakesPackedPath(theDataset)) {
      // theSnpRun is const and was parsed without the figure and table choices, so these are added
      // to a copy.
      SnpDiversitySettings theRun = theSnpRun;
      theRun.mDoFigures = theOptions->mDoFigures;
      theRun.mIsTableOnly = theOptions->mIsTableOnly;
      return RunSnpDiversityCommand(iIo, *theCommand, theDataset, theOptions->mPiece, theRun);
    }
    if (!theOptions->mPiece.mRegion.empty()) {
      throw UsageError("--region needs --windows: it cuts the run's windows along the genome");
    }
    // Must come before the two checks below. SNP data get here when they do not take the packed
    // path, and the later messages would tell the user that SNP data are needed although the file
    // holds them.
    if (IsSnpDataFile(theDataset) && (theSnpRun.mWindows.mSize > 0 || theSnpRun.mNumSamplings > 0)) {
      throw UsageError("--windows and --sample-loci do not combine with the exclusions or --clone-correct");
    }
    if (theSnpRun.mWindows.mSize > 0) {
      throw UsageError("--windows needs SNP data with chromosomes and positions (a VCF or BCF file)");
    }
    if (theSnpRun.mNumSamplings > 0) throw UsageError("--sample-loci needs SNP data (a VCF or BCF file)");
    std::unique_ptr<TessarinModel> theModel = LoadCommandDataset(theDataset, iIo.mErr);
    RunContext theContext = MakeCommandRunContext(theDataset, theSettings.mNumRandomizations > 0, iIo.mErr);
    theModel->mRunRecord = MakeRunRecord(*theCommand, theDataset, theContext);
    const long theNum = theSettings.mNumRandomizations;
    // With 99 randomizations and seed 7 the subtitle ends "99 randomisations, seed 7"; with none
    // this string is empty and the ending is just the seed, if there is one.
    const std::string theFigureSettings = theNum > 0 ? std::to_string(theNum) + " randomisations" : "";
    // The subtitle is built now, while the model is at hand; the merge of the pieces has no model
    // and draws with a subtitle made beforehand.
    RequestPiece(*theCommand, theOptions->mPiece, theDataset, theNum, theOptions->mDoFigures,
                 RunFigureSubtitle(*theModel, theContext, theFigureSettings), theContext);
    // Nothing names this object again, so its effect hangs on its lifetime: it is built before
    // RunDiversity and lasts until the lambda returns.
    CommandProgress theProgress(iIo, theDataset, *theModel, "randomizations");
    RunResult theResult;
    // A FormatError ends the command with status 1 and advice on recoding the data, before any
    // figure or report is written. Other exceptions pass through to the caller.
    try {
      theResult = RunDiversity(*theModel, theContext, theSettings);
    } catch (const yarl::FormatError& theError) {
      ReportCommandError(iIo.mErr, theError.what());
      iIo.mErr << DiversityRecodeAdvice(*theModel) << std::endl;
      return 1;
    }
    // Figures come first because they look up their source files in theResult.mFiles and add their
    // own names to it. The table-only step then works on the full list, and the report shows what
    // is left.
    if (theOptions->mDoFigures) WriteRunFigures(*theModel, theContext, theFigureSettings, theResult, iIo.mErr);
    if (theOptions->mIsTableOnly) KeepTablesOnly(theResult);
    WriteReportHeader(iIo.mOut);
    WriteRunReport(iIo.mOut, theResult);
    return 0;
  };
  return {theCommand, theRun};
}
