/*
 * Takes a diversity run on SNP data from its options to the printed report. ParseSnpRunOptions
 * settles what can be checked without the data; RunSnpDiversityCommand then loads them, refuses
 * requests too large for them, and computes. The RunContext links the later steps: its seed goes
 * into the figures' subtitle, and RequestSnpPiece stores in it the part of the run to compute. It
 * therefore has to be made before both, and the subtitle before the piece that carries it.
 */
#include "cli/SnpDiversityCommand.h"

#include <algorithm>
#include <optional>
#include <ostream>
#include <vector>

#include "Error.h"
#include "Jobs.h"
#include "ProgressLine.h"
#include "cli/CliFigures.h"
#include "cli/CommandRecord.h"
#include "cli/CommandReport.h"
#include "cli/PackedDataset.h"
#include "FilePaths.h"
#include "formats/DataFileFormat.h"
#include "formats/VcfReader.h"
#include "snp/PackedNexus.h"
#include "snp/PackedPairwise.h"

#include "cli/DatasetOptions.h"
#include "cli/TableOnlyOption.h"
#include "cli/UsageError.h"

// Fills the settings that come from these arguments; the figures, the table-only choice and the
// subtitle are left for the caller.
SnpDiversitySettings ParseSnpRunOptions(const std::string& iWindows, std::optional<std::size_t> iSampleLoci,
                                        long iNumSamplings, const DiversitySettings& iSettings) {
  SnpDiversitySettings theRun;
  theRun.mNumRandomizations = iSettings.mNumRandomizations;
  theRun.mDoPairwise = iSettings.mDoPairwise;
  theRun.mDoPaup = iSettings.mDoPaup;
  if (!iWindows.empty()) {
    const std::vector<int> theSizes = ParseSizeList(
        iWindows, "--windows", "a window size and step in base pairs (1 or more) such as 10000 or 10000,5000");
    if (theSizes.size() > 2) throw UsageError("--windows takes SIZE or SIZE,STEP");
    // The step defaults to the size: 10000 gives windows that adjoin, 10000,5000 windows that
    // overlap by half.
    theRun.mWindows = {theSizes[0], theSizes.size() == 2 ? theSizes[1] : theSizes[0]};
  }
  if (iSampleLoci && *iSampleLoci < 2) {
    throw UsageError("--sample-loci: a set needs 2 or more loci (" + std::to_string(*iSampleLoci) + " given)");
  }
  // These two tests let --sample-loci and a positive --samplings through only together, so later
  // code can ask mNumSamplings > 0 alone and rely on mSampleLoci being 2 or more.
  if (iSampleLoci && iNumSamplings == 0) {
    throw UsageError("--sample-loci needs --samplings R, the number of sets of loci to draw");
  }
  if (!iSampleLoci && iNumSamplings > 0) {
    throw UsageError("--samplings needs --sample-loci K, the number of loci in each set (2 or more)");
  }
  theRun.mSampleLoci = iSampleLoci.value_or(0);
  theRun.mNumSamplings = iNumSamplings;
  return theRun;
}

bool IsSnpDataFile(const DatasetOptions& iOptions) {
  return DataFileFormat(iOptions.mDataPath, FormatFromKeyword(iOptions.mFormat)) == DataFormat::kVcf;
}

bool TakesPackedPath(const DatasetOptions& iOptions) { return TakesPackedDataset(iOptions); }

namespace {

// The piece --replicates or --region asks for, if any, put into ioContext.
// Replicate k of a piece is randomisation k and sampled set k, so one
// range cuts both; the windows are cut by region.
void RequestSnpPiece(const CLI::App& iCommand, const DatasetOptions& iOptions, const PieceOptions& iPiece,
                     const PackedGenotypes& iData, const SnpDiversitySettings& iRun, RunContext& ioContext) {
  // The larger count is the run's length: 999 randomizations with 100 sampled sets make 999
  // replicates, so the range 500-999 is valid although no set has such a number.
  const long theNumReplicates = std::max(iRun.mNumRandomizations, iRun.mNumSamplings);
  const bool isWindowed = iRun.mWindows.mSize > 0;
  const std::vector<GenomeWindow> theWindows = isWindowed ? ListWindows(iData, iRun.mWindows) : std::vector<GenomeWindow>{};
  const auto theNumWindows = static_cast<long>(theWindows.size());
  if (!iPiece.mReplicates.empty()) {
    RequestPiece(iCommand, iPiece, iOptions, theNumReplicates, iRun.mDoFigures, iRun.mSubtitle, ioContext);
    // mPiece is filled here, since RequestPiece returns without setting it only when --replicates
    // is empty. The number of windows is added to the run's identity, as RequestWindowsPiece does
    // for a region.
    ioContext.mPiece->mRun.mNumWindows = theNumWindows;
  }
  if (iPiece.mRegion.empty()) return;
  if (!isWindowed) throw UsageError("--region needs --windows: it cuts the run's windows along the genome");
  const GenomeRegion theRegion = ParseRegion(iPiece.mRegion, iData.ChromNames());
  // ParseRegion has made sure that the name is in the list, so the search ends on it and the
  // difference is the index that GenomeWindow::mChrom holds.
  const auto theChrom = static_cast<std::size_t>(
      std::find(iData.ChromNames().begin(), iData.ChromNames().end(), theRegion.mChrom) - iData.ChromNames().begin());
  const auto isInRegion = [&](const GenomeWindow& iWindow) {
    // A first window that starts at position 0 belongs where one starting at 1 would.
    const long long theStart = std::max(iWindow.mStart, 1LL);
    // A window belongs to a region by its start alone. One of 10000 bp that starts at 9000 is in
    // the region 1-10000 though it ends beyond it, and regions that do not overlap therefore do
    // not compute a window twice.
    return iWindow.mChrom == theChrom && theStart >= theRegion.mFrom &&
           (theRegion.mTo == 0 || theStart <= theRegion.mTo);
  };
  // The windows of a region follow each other in genome order.
  const auto theFirst = std::find_if(theWindows.begin(), theWindows.end(), isInRegion);
  const auto theEnd = std::find_if_not(theFirst, theWindows.end(), isInRegion);
  // Turns a half-open range counted from 0 into first and last numbers counted from 1: windows at
  // indices 4 to 6 become 5 to 7. When no window starts in the region, both iterators are at the
  // end, and 10 windows give 11 to 10, an empty piece.
  RequestWindowsPiece(iCommand, iOptions, theNumReplicates, theNumWindows, (theFirst - theWindows.begin()) + 1,
                      theEnd - theWindows.begin(), iRun.mDoFigures, iRun.mSubtitle, ioContext);
}

// Throws UsageError when the pairwise or NEXUS file asked for would take
// more than its limit on these data.
void CheckFileSizes(const PackedGenotypes& iData, const SnpDiversitySettings& iRun) {
  const std::size_t n = iData.NumSamples();
  const std::size_t L = iData.NumSites();
  // The data themselves count as one dataset beside the randomised ones: 999 randomisations make
  // 1000, and none still make 1.
  const auto theNumDatasets = static_cast<std::size_t>(iRun.mNumRandomizations) + 1;
  const std::string theRandomisations =
      iRun.mNumRandomizations > 0 ? " and " + std::to_string(iRun.mNumRandomizations) + " randomisations" : "";
  if (iRun.mDoPairwise && !IsPairwiseAffordable(n, L, theNumDatasets)) {
    // L loci make L(L-1)/2 pairs, so 1000 loci already make 499500. The message also gives the
    // largest number of loci that would pass with the same isolates and datasets.
    throw UsageError("--pairwise: " + std::to_string(L) + " loci make " + std::to_string(L * (L - 1) / 2) +
                     " pairs of loci, too many to compute and write with " + std::to_string(n) + " isolates" +
                     theRandomisations + " (at most " + std::to_string(MaxPairwiseSites(n, theNumDatasets)) +
                     " loci): give fewer loci, such as one region of the genome" +
                     (iRun.mNumRandomizations > 0 ? " or fewer randomisations" : "") +
                     "; --windows gives linkage along the genome");
  }
  if (iRun.mDoPaup && !IsNexusAffordable(n, L, theNumDatasets)) {
    throw UsageError("--paup: the NEXUS file would hold " + std::to_string(n) + " isolates x " + std::to_string(L) +
                     " loci in " + std::to_string(theNumDatasets) + (theNumDatasets > 1 ? " datasets" : " dataset") +
                     ", more than " + std::to_string(static_cast<long long>(kMaxNexusCells)) +
                     " cells: give fewer loci" + (iRun.mNumRandomizations > 0 ? " or fewer randomisations" : ""));
  }
}

// The figures' subtitle: the data file's name and the run's settings.
std::string SnpFigureSubtitle(const std::string& iDataPath, const SnpDiversitySettings& iRun,
                              const std::optional<long>& iSeed) {
  std::string theFolder;
  std::string theSubtitle;
  // The file's name without its folder starts the subtitle, and the settings in use follow, such
  // as "a.vcf; 999 randomisations; seed 7".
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

// Returns 0 after the report, or 1 when the data cannot be written as NEXUS; usage and reading
// errors pass on to the caller as exceptions.
int RunSnpDiversityCommand(const CliIo& iIo, const CLI::App& iCommand, const DatasetOptions& iOptions,
                           const PieceOptions& iPiece, const SnpDiversitySettings& iRun) {
  PackedDataset theDataset = LoadPackedDataset(iOptions, iIo.mErr);
  const PackedGenotypes* const theData = &theDataset.mGenotypes;
  PackedRunSettings theSettings = PackedSettingsOf(theDataset, iOptions);
  // Can be checked only now, because the exclusions of missing data may have reduced the number of
  // loci.
  if (iRun.mNumSamplings > 0 && iRun.mSampleLoci > theData->NumSites()) {
    throw UsageError("--sample-loci: a set holds 2 to " + std::to_string(theData->NumSites()) +
                     " loci (the loci of the data)");
  }
  CheckFileSizes(*theData, iRun);
  // Randomizations and sampled sets both draw random numbers, so either makes the second argument
  // true.
  RunContext theContext =
      MakeCommandRunContext(iOptions, iRun.mNumRandomizations > 0 || iRun.mNumSamplings > 0, iIo.mErr);
  theSettings.mRecord = MakeRunRecord(iCommand, iOptions, theContext);
  // A copy, because the subtitle needs the seed, which is known only once the context is made.
  SnpDiversitySettings theRun = iRun;
  theRun.mSubtitle = SnpFigureSubtitle(iOptions.mDataPath, iRun, theContext.mSeed);
  RequestSnpPiece(iCommand, iOptions, iPiece, *theData, theRun, theContext);
  PackedProgress theProgress(iIo, iOptions.mQuiet, "randomizations");
  RunResult theResult;
  // The report is written after this block, so a failure here leaves nothing of it on the output.
  try {
    theResult = RunSnpDiversity(*theData, theSettings, theContext, theRun, theProgress.Observer(), iIo.mErr);
  } catch (const yarl::FormatError& theError) {
    // Data the NEXUS file cannot hold, as the text table's run reports them.
    ReportCommandError(iIo.mErr, theError.what());
    iIo.mErr << DiversityRecodeAdvice(theData->Ploidy() == 2) << std::endl;
    return 1;
  }
  if (theRun.mDoFigures) WriteResultFigures(theRun.mSubtitle, theContext, theResult, iIo.mErr);
  // A piece is left whole, as its result is meant for the merge. Figures cannot meet a piece here,
  // since RequestSnpPiece has refused the two together.
  if (theRun.mIsTableOnly && !theContext.mPiece) KeepTablesOnly(theResult);
  WriteReportHeader(iIo.mOut);
  WriteRunReport(iIo.mOut, theResult);
  return 0;
}
