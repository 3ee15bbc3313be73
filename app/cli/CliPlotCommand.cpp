// tessarin plot: genotypic diversity against the number of loci, the menu's
// command l.
#include <CLI/CLI.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/CloneOptions.h"
#include "cli/CliCommand.h"
#include "cli/PieceOptions.h"
#include "cli/TableOnlyOption.h"
#include "cli/CliFigures.h"
#include "cli/CommandRecord.h"
#include "cli/CommandReport.h"
#include "cli/CommandData.h"
#include "cli/PackedDataset.h"
#include "cli/SnpDiversityCommand.h"
#include "plot/PlotSampling.h"
#include "runs/PlotRun.h"
#include "cli/UsageError.h"

namespace {

// The numbers of loci of --loci: increasing, from 1 to the number of loci.
std::vector<unsigned int> ParseLociCounts(const std::string& iText, std::size_t iNumLoci) {
  std::vector<unsigned int> theCounts;
  for (const int k : ParseSizeList(iText, "--loci", "a list of numbers of loci such as 1,10,100")) {
    if (static_cast<std::size_t>(k) > iNumLoci) {
      throw UsageError("--loci: " + std::to_string(k) + " loci asked for, the data have " + std::to_string(iNumLoci));
    }
    // Only the last number kept needs comparing, because the list so far is strictly increasing,
    // and a repeat fails the same test as a step back. With 12 loci, 1,5,12 is returned as it
    // stands, 1,5,5 stops at the second 5 since 5 <= 5, and 1,20 has already stopped at the limit
    // above. The test for empty comes first because back() needs an element.
    if (!theCounts.empty() && static_cast<unsigned int>(k) <= theCounts.back()) {
      throw UsageError("--loci: list the numbers of loci in increasing order, each once");
    }
    theCounts.push_back(static_cast<unsigned int>(k));
  }
  return theCounts;
}

}  // namespace

CliCommand AddPlotCommand(CLI::App& ioTool) {
  struct Options {
    DatasetOptions mDataset;
    CloneOptions mClones;
    PlotSettings mSettings;
    bool mDoFigures = false;
    bool mIsTableOnly = false;
    PieceOptions mPiece;
    std::string mLoci;
  };
  // CLI11 writes the parsed values through the references bound below, after this function has
  // returned. The options therefore live on the heap, and the copy of the pointer held by theRun
  // keeps them alive until the command has run.
  auto theOptions = std::make_shared<Options>();
  CLI::App* theCommand = ioTool.add_subcommand("plot", "Genotypic diversity against the number of loci (file .plot)");
  AddDatasetOptions(*theCommand, theOptions->mDataset);
  AddCloneOptions(*theCommand, theOptions->mClones, theOptions->mDataset, nullptr, LineageUse::kCloneCorrection);
  AddRandomOptions(*theCommand, theOptions->mDataset, {true, "samplings", false});
  theCommand->add_option("--samplings", theOptions->mSettings.mNumSamplings,
                         "Random sets of loci drawn for each number of loci, 10 to 1000 (default 100)")
      ->check(CLI::Range(static_cast<int>(kMinSamplings), static_cast<int>(kMaxSamplings)).description(""))
      ->type_name("N");
  // Kept as text: the upper limit is the number of loci, which is known only once the data are
  // loaded.
  theCommand
      ->add_option("--loci", theOptions->mLoci,
                   "The numbers of loci plotted, increasing, e.g. 1,10,100 (default: every number; on SNP data 1, "
                   "2, 5, 10, 20, 50, ... and all loci)")
      ->type_name("LIST");
  AddFiguresOption(*theCommand, theOptions->mDoFigures);
  AddTableOnlyOption(*theCommand, theOptions->mIsTableOnly);
  AddPieceOptions(*theCommand, theOptions->mPiece);

  const auto theRun = [theOptions, theCommand](const CliIo& iIo) {
    const DatasetOptions& theDataset = theOptions->mDataset;
    CheckPieceOptions(theOptions->mPiece, theDataset, theOptions->mSettings.mNumSamplings, theOptions->mDoFigures,
                      theOptions->mIsTableOnly);
    // The result is dropped; this call only refuses a malformed list before time is spent on
    // reading the data. The limits that depend on the data are checked later by ParseLociCounts.
    if (!theOptions->mLoci.empty()) ParseSizeList(theOptions->mLoci, "--loci");
    // SNP data go to the packed store, other data to the text table.
    CommandData theLoaded = LoadCommandData(theDataset, iIo.mErr);
    const std::optional<PackedDataset>& thePacked = theLoaded.mPacked;
    // theModel is dereferenced below wherever thePacked is empty, so the loader has to fill one of
    // the two.
    std::unique_ptr<TessarinModel>& theModel = theLoaded.mModel;
    const std::size_t theNumLoci = thePacked ? thePacked->mGenotypes.NumSites() : theModel->GetNumCols();
    if (const char* theRefusal = PlotRefusal(theNumLoci)) throw UsageError(theRefusal);
    // A copy, so that the numbers of loci worked out for these data do not end up in the parsed
    // options. mLociCounts stays as it was when --loci is absent and the data are not SNP data,
    // which is the default of every number.
    PlotSettings theSettings = theOptions->mSettings;
    // SNP data plot the 1-2-5 series by default, on either store.
    if (!theOptions->mLoci.empty()) {
      theSettings.mLociCounts = ParseLociCounts(theOptions->mLoci, theNumLoci);
    } else if (IsSnpDataFile(theDataset)) {
      theSettings.mLociCounts = SeriesLociCounts(static_cast<unsigned int>(theNumLoci));
    }
    // Always true here, as the sets of loci are drawn at random even with the default settings;
    // summary and theta pass true only when randomizations are asked for.
    RunContext theContext = MakeCommandRunContext(theDataset, true, iIo.mErr);
    const RunRecord theRecord = MakeRunRecord(*theCommand, theDataset, theContext);
    std::optional<PackedRunSettings> thePackedSettings;
    if (thePacked) {
      thePackedSettings = PackedSettingsOf(*thePacked, theDataset);
      thePackedSettings->mRecord = theRecord;
    } else {
      theModel->mRunRecord = theRecord;
    }
    const std::string theFigureSettings = std::to_string(theSettings.mNumSamplings) + " samplings";
    const std::string theSubtitle = thePacked ? RunFigureSubtitle(*thePackedSettings, theNumLoci, theContext,
                                                                  theFigureSettings)
                                              : RunFigureSubtitle(*theModel, theContext, theFigureSettings);
    // Comes after the subtitle, which it takes, and before RunPlot, which receives the context it
    // has prepared.
    RequestPiece(*theCommand, theOptions->mPiece, theDataset, theSettings.mNumSamplings, theOptions->mDoFigures,
                 theSubtitle, theContext);
    RunResult theResult;
    if (thePacked) {
      PackedProgress theProgress(iIo, theDataset.mQuiet, "samplings");
      theResult = RunPlot(thePacked->mGenotypes, *thePackedSettings, theProgress.Observer(),
                          theContext, theSettings);
    } else {
      CommandProgress theProgress(iIo, theDataset, *theModel, "samplings");
      theResult = RunPlot(*theModel, theContext, theSettings);
    }
    if (theOptions->mDoFigures) WriteResultFigures(theSubtitle, theContext, theResult, iIo.mErr);
    // RequestPiece was given the context, so mPiece tells here whether this run computes only a
    // piece; the tables are then left alone.
    if (theOptions->mIsTableOnly && !theContext.mPiece) KeepTablesOnly(theResult);
    WriteReportHeader(iIo.mOut);
    WriteRunReport(iIo.mOut, theResult);
    return 0;
  };
  return {theCommand, theRun};
}
