// tessarin amova: analysis of molecular variance on the diss distance, one
// level from the populations, two from a GenAlEx file's regions or from
// --strata; the table aligned on standard output and tab-separated in the
// .amova file.
#include <CLI/CLI.hpp>

#include <fstream>
#include <memory>
#include <ostream>

#include "cli/CliCommand.h"
#include "cli/CommandRecord.h"
#include "cli/CommandReport.h"
#include "cli/PieceOptions.h"
#include "cli/UsageError.h"
#include "distance/AmovaReport.h"
#include "distance/AmovaStrata.h"
#include "Error.h"
#include "runs/AmovaRun.h"

CliCommand AddAmovaCommand(CLI::App& ioTool) {
  struct Options {
    DatasetOptions mDataset;
    std::string mStrataPath;
    long mNumRandomizations = 0;
    PieceOptions mPiece;
  };
  auto theOptions = std::make_shared<Options>();
  CLI::App* theCommand = ioTool.add_subcommand(
      "amova", "Analysis of molecular variance among regions, populations and isolates (file .amova)");
  AddDatasetOptions(*theCommand, theOptions->mDataset);
  AddRandomOptions(*theCommand, theOptions->mDataset, {true, "permutations", false});
  theCommand
      ->add_option("--strata", theOptions->mStrataPath,
                   "How the isolates nest: a header such as 'isolate region population', then each isolate's name "
                   "and levels (default: the populations, within a GenAlEx file's regions)")
      ->type_name("FILE");
  AddCountOption(*theCommand, "--randomizations", theOptions->mNumRandomizations,
                 "Permutations per Phi statistic for the P values (default 0)");
  AddPieceOptions(*theCommand, theOptions->mPiece);

  const auto theRun = [theOptions, theCommand](const CliIo& iIo) {
    const DatasetOptions& theDataset = theOptions->mDataset;
    CheckPieceOptions(theOptions->mPiece, theDataset, theOptions->mNumRandomizations, false, false);
    DatasetNames theNames;
    std::unique_ptr<TessarinModel> theModel = LoadCommandDataset(theDataset, iIo.mErr, &theNames);
    AmovaRunSettings theSettings;
    theSettings.mNumRandomizations = theOptions->mNumRandomizations;
    if (theOptions->mStrataPath.empty()) {
      // A GenAlEx file's regions nest its populations.
      theSettings.mDesign = DesignFromRegions(theModel->mPops, theNames.mRegions);
      theSettings.mDesignNote = theSettings.mDesign.mRegionOfPop.empty() ? "population" : "region > population";
    } else {
      std::ifstream theStrata(theOptions->mStrataPath);
      if (!theStrata) {
        const std::string theMsg = "the strata file " + theOptions->mStrataPath + " cannot be opened";
        throw yarl::FileOpenError(theMsg.c_str(), theOptions->mStrataPath.c_str());
      }
      theSettings.mDesign = DesignFromStrata(theStrata, theNames.mIsolates, &theSettings.mDesignNote);
    }
    RunContext theContext = MakeCommandRunContext(theDataset, theSettings.mNumRandomizations > 0, iIo.mErr);
    theModel->mRunRecord = MakeRunRecord(*theCommand, theDataset, theContext);
    RequestPiece(*theCommand, theOptions->mPiece, theDataset, theSettings.mNumRandomizations, false, "", theContext);
    CommandProgress theProgress(iIo, theDataset, *theModel, "permutations");
    const AmovaRunResult theResult = RunAmova(*theModel, theContext, theSettings);
    if (theResult.mIsPiece) {
      WriteReportHeader(iIo.mOut);
      WriteRunReport(iIo.mOut, RunResult{{}, {{"piece", theResult.mFileName}}});
      return 0;
    }
    WriteAligned(iIo.mOut, AmovaCells(theResult.mAmova));
    iIo.mOut << '\n';
    WriteAligned(iIo.mOut, AmovaPhiCells(theResult.mAmova));
    return 0;
  };
  return {theCommand, theRun};
}
