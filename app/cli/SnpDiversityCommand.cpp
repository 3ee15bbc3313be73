#include "cli/SnpDiversityCommand.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <vector>

#include "Error.h"
#include "Jobs.h"
#include "ProgressLine.h"
#include "cli/CliFigures.h"
#include "cli/CommandRecord.h"
#include "cli/CommandReport.h"
#include "FilePaths.h"
#include "formats/DataFileFormat.h"
#include "formats/PopMap.h"
#include "formats/VcfReader.h"
#include "snp/PackedVcfReading.h"

#include "cli/DatasetOptions.h"
#include "cli/TableOnlyOption.h"
#include "cli/UsageError.h"

SnpDiversitySettings ParseSnpRunOptions(const std::string& iWindows, std::size_t iSampleLoci, long iNumSamplings,
                                        const DiversitySettings& iSettings) {
  SnpDiversitySettings theRun;
  theRun.mNumRandomizations = iSettings.mNumRandomizations;
  if (!iWindows.empty()) {
    const std::vector<int> theSizes = ParseSizeList(iWindows, "--windows");
    if (theSizes.size() > 2) throw UsageError("--windows takes SIZE or SIZE,STEP");
    theRun.mWindows = {theSizes[0], theSizes.size() == 2 ? theSizes[1] : theSizes[0]};
  }
  if ((iSampleLoci > 0) != (iNumSamplings > 0)) throw UsageError("--sample-loci and --samplings go together");
  if (iSampleLoci == 1) throw UsageError("--sample-loci: a set needs 2 or more loci");
  theRun.mSampleLoci = iSampleLoci;
  theRun.mNumSamplings = iNumSamplings;
  return theRun;
}

bool IsSnpDataFile(const DatasetOptions& iOptions) {
  return DataFileFormat(iOptions.mDataPath, FormatFromKeyword(iOptions.mFormat)) == DataFormat::kVcf;
}

bool TakesPackedPath(const DatasetOptions& iOptions, const DiversitySettings& iSettings) {
  return IsSnpDataFile(iOptions) && !iOptions.mExcludeIsolates && !iOptions.mExcludeLoci && !iOptions.mCloneCorrect &&
         !iSettings.mDoPairwise && !iSettings.mDoPaup;
}

namespace {

// The samples a population map keeps, in its order; its sizes and the
// count of samples left out go to the caller.
std::vector<std::size_t> RowsOfPopMap(const std::string& iPath, const std::vector<std::string>& iNames,
                                      std::vector<int>& oSizes, std::ostream& ioErr) {
  std::ifstream theFile(iPath, std::ios::binary);
  if (!theFile.is_open()) throw UsageError("--pop-map: cannot open " + iPath);
  const std::string theText{std::istreambuf_iterator<char>(theFile), std::istreambuf_iterator<char>()};
  try {
    const PopMapGrouping theGrouping = GroupByPopMap(ParsePopMap(theText), iNames);
    if (theGrouping.mNumLeftOut > 0) {
      ioErr << "--pop-map: " << theGrouping.mNumLeftOut << (theGrouping.mNumLeftOut == 1 ? " isolate" : " isolates")
            << " of the data not in the map left out" << std::endl;
    }
    oSizes = theGrouping.mPopSizes;
    return theGrouping.mRows;
  } catch (const yarl::ParseError& theError) {
    throw UsageError(std::string("--pop-map: ") + theError.what());
  }
}

// The piece --replicates or --region asks for, if any, put into ioContext.
// Replicate k of a piece is randomisation k and sampled set k, so one
// range cuts both; the windows are cut by region.
void RequestSnpPiece(const CLI::App& iCommand, const DatasetOptions& iOptions, const PieceOptions& iPiece,
                     const PackedGenotypes& iData, const SnpDiversitySettings& iRun, RunContext& ioContext) {
  const long theNumReplicates = std::max(iRun.mNumRandomizations, iRun.mNumSamplings);
  const bool isWindowed = iRun.mWindows.mSize > 0;
  const std::vector<GenomeWindow> theWindows = isWindowed ? ListWindows(iData, iRun.mWindows) : std::vector<GenomeWindow>{};
  const auto theNumWindows = static_cast<long>(theWindows.size());
  if (!iPiece.mReplicates.empty()) {
    RequestPiece(iCommand, iPiece, iOptions, theNumReplicates, iRun.mDoFigures, iRun.mSubtitle, ioContext);
    ioContext.mPiece->mRun.mNumWindows = theNumWindows;
  }
  if (iPiece.mRegion.empty()) return;
  if (!isWindowed) throw UsageError("--region needs --windows: it cuts the run's windows along the genome");
  const GenomeRegion theRegion = ParseRegion(iPiece.mRegion, iData.ChromNames());
  const auto theChrom = static_cast<std::size_t>(
      std::find(iData.ChromNames().begin(), iData.ChromNames().end(), theRegion.mChrom) - iData.ChromNames().begin());
  const auto isInRegion = [&](const GenomeWindow& iWindow) {
    return iWindow.mChrom == theChrom && iWindow.mStart >= theRegion.mFrom &&
           (theRegion.mTo == 0 || iWindow.mStart <= theRegion.mTo);
  };
  // The windows of a region follow each other in genome order.
  const auto theFirst = std::find_if(theWindows.begin(), theWindows.end(), isInRegion);
  const auto theEnd = std::find_if_not(theFirst, theWindows.end(), isInRegion);
  RequestWindowsPiece(iCommand, iOptions, theNumReplicates, theNumWindows, (theFirst - theWindows.begin()) + 1,
                      theEnd - theWindows.begin(), iRun.mDoFigures, iRun.mSubtitle, ioContext);
}

// The figures' subtitle: the data file's name and the run's settings.
std::string SnpFigureSubtitle(const std::string& iDataPath, const SnpDiversitySettings& iRun,
                              const std::optional<long>& iSeed) {
  std::string theFolder;
  std::string theSubtitle;
  yarl::SplitFolder(iDataPath, theFolder, theSubtitle);
  if (iRun.mNumRandomizations > 0) theSubtitle += "; " + std::to_string(iRun.mNumRandomizations) + " randomisations";
  if (iRun.mWindows.mSize > 0) {
    theSubtitle += "; windows of " + std::to_string(iRun.mWindows.mSize) + " bp every " +
                   std::to_string(iRun.mWindows.mStep) + " bp";
  }
  if (iRun.mNumSamplings > 0) {
    theSubtitle += "; " + std::to_string(iRun.mNumSamplings) + " sets of " + std::to_string(iRun.mSampleLoci) + " loci";
  }
  if (iSeed) theSubtitle += "; seed " + std::to_string(*iSeed);
  return theSubtitle;
}

}  // namespace

int RunSnpDiversityCommand(const CliIo& iIo, const CLI::App& iCommand, const DatasetOptions& iOptions,
                           const PieceOptions& iPiece, const SnpDiversitySettings& iRun) {
  if (!iOptions.mLinkageGroups.empty()) ParseSizeList(iOptions.mLinkageGroups, "--linkage-groups");
  if (!iOptions.mPopulations.empty()) ParseSizeList(iOptions.mPopulations, "--populations");
  if (!iOptions.mPopulations.empty() && !iOptions.mPopMapPath.empty()) {
    throw UsageError("--pop-map: give either --populations or --pop-map");
  }
  std::vector<int> theMapSizes;
  std::function<std::vector<std::size_t>(const std::vector<std::string>&)> theChooser;
  if (!iOptions.mPopMapPath.empty()) {
    theChooser = [&](const std::vector<std::string>& iNames) {
      return RowsOfPopMap(iOptions.mPopMapPath, iNames, theMapSizes, iIo.mErr);
    };
  }
  std::optional<PackedGenotypes> theData;
  try {
    theData.emplace(ReadPackedVcf(iOptions.mDataPath, theChooser));
  } catch (const UsageError&) {
    throw;  // the map's mistakes, found once the samples' names are read
  } catch (const yarl::Error&) {
    iIo.mErr << "Error: The datafile cannot be loaded!" << std::endl;  // then the reason, as the session says it
    throw;
  }
  PackedRunSettings theSettings = DefaultPackedSettings(*theData);
  theSettings.mIsMissingFixed = iOptions.mFixMissing;
  theSettings.mNumJobs = iOptions.mNumJobs != 0 ? iOptions.mNumJobs : yarl::AvailableCores();
  ApplyGrouping(theSettings.mLinkages, iOptions.mLinkageGroups, "--linkage-groups",
                static_cast<int>(theData->NumSites()), 2, "loci");
  ApplyGrouping(theSettings.mPops, iOptions.mPopulations, "--populations", static_cast<int>(theData->NumSamples()), 1,
                "isolates");
  if (!theMapSizes.empty()) theSettings.mPops.SetParts(theMapSizes);
  if (iRun.mNumSamplings > 0 && iRun.mSampleLoci > theData->NumSites()) {
    throw UsageError("--sample-loci: a set holds 2 to " + std::to_string(theData->NumSites()) +
                     " loci (the loci of the data)");
  }
  RunContext theContext =
      MakeCommandRunContext(iOptions, iRun.mNumRandomizations > 0 || iRun.mNumSamplings > 0, iIo.mErr);
  theSettings.mRecord = MakeRunRecord(iCommand, iOptions, theContext);
  SnpDiversitySettings theRun = iRun;
  theRun.mSubtitle = SnpFigureSubtitle(iOptions.mDataPath, iRun, theContext.mSeed);
  RequestSnpPiece(iCommand, iOptions, iPiece, *theData, theRun, theContext);
  std::optional<yarl::ProgressLine> theProgress;
  if (!iOptions.mQuiet && iIo.mIsErrTerminal) theProgress.emplace(iIo.mErr, "randomizations");
  RunResult theResult = RunSnpDiversity(*theData, theSettings, theContext, theRun,
                                        theProgress ? &*theProgress : nullptr, iIo.mErr);
  if (theRun.mDoFigures) WriteResultFigures(theRun.mSubtitle, theContext, theResult, iIo.mErr);
  if (theRun.mIsTableOnly && !theContext.mPiece) KeepTablesOnly(theResult);
  WriteReportHeader(iIo.mOut);
  WriteRunReport(iIo.mOut, theResult);
  return 0;
}
