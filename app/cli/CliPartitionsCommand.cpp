// tessarin partitions: the test for partitions of haploid isolates, the
// menu's command r. The size of the search goes to standard error; a command
// line has already said to go on, so nothing is asked. SNP data are searched
// in the packed store, and refused above kMaxSnpPartitionIsolates isolates.
#include <CLI/CLI.hpp>

#include <memory>
#include <optional>
#include <string>

#include "cli/CloneOptions.h"
#include "cli/CliCommand.h"
#include "cli/PieceOptions.h"
#include "cli/CommandRecord.h"
#include "cli/CommandReport.h"
#include "cli/CommandData.h"
#include "cli/PackedDataset.h"
#include "cli/SnpDiversityCommand.h"
#include "runs/PartitionsRun.h"
#include "cli/UsageError.h"

namespace {

// The search tries the splits of the isolates into two groups, about
// 2^(n-1); on SNP data, whose clones share their genotype over thousands of
// loci, every split of a clone's copies is valid, and past this many
// isolates the splits are more than 10^18, too many to search or list.
void RefuseUnboundedSearch(unsigned int iNumIsolates) {
  if (iNumIsolates <= kMaxSnpPartitionIsolates) return;
  throw UsageError("partitions: the data have " + std::to_string(iNumIsolates) +
                   " isolates; on SNP data the search is made for at most " +
                   std::to_string(kMaxSnpPartitionIsolates) +
                   " (beyond that its splits of the isolates are more than 10^18)");
}

}  // namespace

CliCommand AddPartitionsCommand(CLI::App& ioTool) {
  struct Options {
    DatasetOptions mDataset;
    CloneOptions mClones;
    long mNumRandomizations = 0;
    PieceOptions mPiece;
  };
  auto theOptions = std::make_shared<Options>();
  CLI::App* theCommand =
      ioTool.add_subcommand("partitions", "Test for partitions of haploid isolates into two groups (file .part)");
  AddDatasetOptions(*theCommand, theOptions->mDataset);
  AddCloneOptions(*theCommand, theOptions->mClones, theOptions->mDataset, nullptr, LineageUse::kCloneCorrection);
  AddRandomOptions(*theCommand, theOptions->mDataset, {true, "randomized datasets", true});
  AddCountOption(*theCommand, "--randomizations", theOptions->mNumRandomizations,
                 "Randomized datasets to search too (default 0)");
  AddPieceOptions(*theCommand, theOptions->mPiece);

  const auto theRun = [theOptions, theCommand](const CliIo& iIo) {
    const DatasetOptions& theDataset = theOptions->mDataset;
    CheckPieceOptions(theOptions->mPiece, theDataset, theOptions->mNumRandomizations, false, false);
    // SNP data go to the packed store, other data to the text table.
    CommandData theLoaded = LoadCommandData(theDataset, iIo.mErr);
    const std::optional<PackedDataset>& thePacked = theLoaded.mPacked;
    std::unique_ptr<TessarinModel>& theModel = theLoaded.mModel;
    const unsigned int theNumIsolates =
        thePacked ? static_cast<unsigned int>(thePacked->mGenotypes.NumSamples()) : theModel->GetNumRows();
    const char* theRefusal = thePacked ? PartitionsRefusal(thePacked->mGenotypes.Ploidy(), theNumIsolates)
                                       : PartitionsRefusal(*theModel);
    if (theRefusal != nullptr) throw UsageError(theRefusal);
    if (IsSnpDataFile(theDataset)) RefuseUnboundedSearch(theNumIsolates);
    RunContext thePieceRequest;  // the piece asked for, checked before the search's size is told
    RequestPiece(*theCommand, theOptions->mPiece, theDataset, theOptions->mNumRandomizations, false, "", thePieceRequest);
    PartitionsSettings theSettings;
    theSettings.mNumRandomizations = static_cast<unsigned int>(theOptions->mNumRandomizations);
    if (!theDataset.mQuiet) {
      if (thePacked) {
        WriteSearchSize(iIo.mErr, theNumIsolates, theSettings.mNumRandomizations, nullptr);
      } else {
        WriteSearchSize(iIo.mErr, *theModel, theSettings.mNumRandomizations);
      }
    }
    RunContext theContext = MakeCommandRunContext(theDataset, theSettings.mNumRandomizations > 0, iIo.mErr);
    theContext.mPiece = thePieceRequest.mPiece;
    const RunRecord theRecord = MakeRunRecord(*theCommand, theDataset, theContext);
    PartitionsRunResult theResult;
    if (thePacked) {
      PackedRunSettings thePackedSettings = PackedSettingsOf(*thePacked, theDataset);
      thePackedSettings.mRecord = theRecord;
      PackedProgress theProgress(iIo, theDataset.mQuiet, "randomizations");
      theResult = RunPartitions(thePacked->mGenotypes, thePackedSettings, theProgress.Observer(), theContext,
                                theSettings);
    } else {
      theModel->mRunRecord = theRecord;
      CommandProgress theProgress(iIo, theDataset, *theModel, "randomizations");
      theResult = RunPartitions(*theModel, theContext, theSettings);
    }
    WriteReportHeader(iIo.mOut);
    WriteReportLine(iIo.mOut, "count", "partitions_observed", std::to_string(theResult.mNumObserved), "");
    const char* theTotalName = theContext.mPiece ? "partitions_these_datasets" : "partitions_all_datasets";
    WriteReportLine(iIo.mOut, "count", theTotalName, std::to_string(theResult.mTotal), "");
    WriteRunReport(iIo.mOut, theResult);
    return 0;
  };
  return {theCommand, theRun};
}
