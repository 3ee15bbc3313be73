/*
 * Lets a run be computed in pieces, cut by replicates or by a region of the genome, and labels
 * each piece with the run it belongs to. CheckPieceOptions looks at the command line alone; once
 * the data are loaded, RequestPiece or RequestWindowsPiece stores a PieceRequest in the
 * RunContext. Both build it with NewPieceRequest, which takes the run's identity from the data
 * file's checksum, the command, its result-shaping options and the number of replicates. The
 * options that set the range, the threads or the output are kept out of that identity, so they may
 * differ between pieces.
 */
#include "cli/PieceOptions.h"

#include <CLI/CLI.hpp>

#include <array>
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "Checksum.h"
#include "cli/UsageError.h"

namespace {

// The options that do not change a byte of the results.
constexpr std::array<const char*, 7> kNotResultOptions = {"--output", "--jobs",    "--quiet", "--replicates",
                                                          "--region", "--figures", "--help"};

// A whole number of at most 18 digits, or -1.
long ParseWhole(const std::string& iText) {
  // Signs, spaces and an empty text give -1, so stol is handed nothing but digits. Eighteen nines
  // stay below the largest 64-bit number, about 9.2e18. Callers ask for 1 or more, which turns -1
  // into their own message.
  if (iText.empty() || iText.size() > 18 || iText.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::stol(iText);
}

const char* const kFiguresOfPieces = "--figures goes to 'tessarin merge' when a run is cut into pieces";

// The first and last replicates of --replicates FROM-TO; throws UsageError
// when the range is malformed or passes the run's iNumReplicates.
std::pair<long, long> ParseReplicates(const std::string& iText, long iNumReplicates) {
  // The text is cut at its first dash: "1-250" gives 1 and 250, while "1-2-3" leaves "2-3" as the
  // end, which ParseWhole refuses. A text without a dash gives -1 twice and fails the test below,
  // as do "0-5" and "9-3".
  const std::size_t theDash = iText.find('-');
  const long theFirst = theDash == std::string::npos ? -1 : ParseWhole(iText.substr(0, theDash));
  const long theLast = theDash == std::string::npos ? -1 : ParseWhole(iText.substr(theDash + 1));
  if (theFirst < 1 || theLast < theFirst) {
    throw UsageError("--replicates: '" + iText + "' is not a range such as 1-250");
  }
  if (theLast > iNumReplicates) {
    throw UsageError("--replicates: the run has " + std::to_string(iNumReplicates) + " replicates, not " +
                     std::to_string(theLast));
  }
  return {theFirst, theLast};
}

// The request every piece starts from: which run it belongs to.
PieceRequest NewPieceRequest(const CLI::App& iCommand, const DatasetOptions& iDataset, long iNumReplicates,
                             bool iDoFigures, const std::string& iSubtitle) {
  // Checked here as well as in CheckPieceOptions, so that neither kind of piece can be requested
  // together with figures.
  if (iDoFigures) throw UsageError(kFiguresOfPieces);
  PieceRequest theRequest;
  // The data file is known by its checksum and not by its path, so pieces may read copies kept in
  // different folders.
  theRequest.mRun.mData = yarl::FileChecksum(iDataset.mDataPath);
  theRequest.mRun.mCommand = iCommand.get_name();
  theRequest.mRun.mSettings = ResultSettings(iCommand);
  theRequest.mRun.mNumReplicates = iNumReplicates;
  theRequest.mSubtitle = iSubtitle;
  return theRequest;
}

}  // namespace

void AddPieceOptions(CLI::App& ioCommand, PieceOptions& oOptions) {
  ioCommand.add_option("--replicates", oOptions.mReplicates,
                       "Compute only the randomizations (and sampled sets of loci; plot: samplings) FROM to TO (numbered from 1) "
                       "and write them to NAME.piece, for 'tessarin merge'; needs --seed")
      ->type_name("FROM-TO");
}

// The order is the one in which the command declares its options, not the typed one. With the
// options of AddRandomOptions, "--jobs 4 --seed 7 --fix-missing" gives --fix-missing, --seed, 7.
std::vector<std::string> ResultSettingWords(const CLI::App& iCommand) {
  std::vector<std::string> theWords;
  for (const CLI::Option* theOption : iCommand.get_options()) {
    const std::string theName = theOption->get_name();
    const bool isIgnored = std::find(kNotResultOptions.begin(), kNotResultOptions.end(), theName) != kNotResultOptions.end();
    // Options that were not typed are left out, so typing a default value gives other words than
    // leaving the option away. Positional arguments are skipped too.
    if (theOption->count() == 0 || !theOption->nonpositional() || isIgnored) continue;
    theWords.push_back(theName);
    // A flag is its name alone.
    if (theOption->get_expected_max() == 0) continue;
    for (const std::string& theValue : theOption->results()) theWords.push_back(theValue);
  }
  return theWords;
}

// Joins the words with single spaces. A value that holds a space no longer shows where it ends;
// ResultSettingWords keeps the words apart.
std::string ResultSettings(const CLI::App& iCommand) {
  std::string theSettings;
  for (const std::string& theWord : ResultSettingWords(iCommand)) {
    theSettings += (theSettings.empty() ? "" : " ") + theWord;
  }
  return theSettings;
}

void AddRegionOption(CLI::App& ioCommand, PieceOptions& oOptions) {
  ioCommand.add_option("--region", oOptions.mRegion,
                       "With --windows: compute only the windows that start in CHROM (or in its base pairs FROM to TO) "
                       "and write them to NAME.piece, for 'tessarin merge'")
      ->type_name("CHROM[:FROM-TO]");
}

void CheckPieceOptions(const PieceOptions& iOptions, const DatasetOptions& iDataset, long iNumReplicates,
                       bool iDoFigures, bool iIsTableOnly, bool iIsRandom) {
  if (!iOptions.mReplicates.empty() && !iOptions.mRegion.empty()) {
    throw UsageError("--region and --replicates make different pieces: give one of them");
  }
  // A seed of 0 stands for --seed not given, as the option's range starts at 1.
  if (iDataset.mSeed == 0 && !iOptions.mReplicates.empty()) {
    throw UsageError("--replicates needs --seed, the same for every piece of the run");
  }
  // A region whose run draws nothing gives the same results without a seed, so it may go without
  // one.
  if (iDataset.mSeed == 0 && !iOptions.mRegion.empty() && iIsRandom) {
    throw UsageError("--region needs --seed when the run randomizes or samples, the same for every piece of the run");
  }
  // Called for its errors; RequestPiece parses the range again when it needs the numbers.
  if (!iOptions.mReplicates.empty()) ParseReplicates(iOptions.mReplicates, iNumReplicates);
  const bool isPiece = !(iOptions.mReplicates.empty() && iOptions.mRegion.empty());
  if (iDoFigures && isPiece) throw UsageError(kFiguresOfPieces);
  if (iIsTableOnly && isPiece) {
    throw UsageError("--table-only goes to 'tessarin merge' when a run is cut into pieces");
  }
}

void RequestPiece(const CLI::App& iCommand, const PieceOptions& iOptions, const DatasetOptions& iDataset,
                  long iNumReplicates, bool iDoFigures, const std::string& iSubtitle, RunContext& ioContext) {
  // Without --replicates the context is left as it was, and the whole run is computed.
  if (iOptions.mReplicates.empty()) return;
  const auto [theFirst, theLast] = ParseReplicates(iOptions.mReplicates, iNumReplicates);
  PieceRequest theRequest = NewPieceRequest(iCommand, iDataset, iNumReplicates, iDoFigures, iSubtitle);
  theRequest.mFirst = theFirst;
  theRequest.mLast = theLast;
  ioContext.mPiece = theRequest;
}

// Tries the whole text as a chromosome's name first, so a name that itself looks like a range,
// such as "a:1-5", is still found. Only then is the text split, and the name before the range has
// to be known as well.
GenomeRegion ParseRegion(const std::string& iText, const std::vector<std::string>& iChromNames) {
  const auto isChrom = [&](const std::string& iName) {
    return std::find(iChromNames.begin(), iChromNames.end(), iName) != iChromNames.end();
  };
  // The other members keep their defaults, 1 and 0, which mean the whole chromosome.
  if (isChrom(iText)) return {iText};
  // The last colon ends the name and the dash is sought after it, so names may hold both signs:
  // "chr-1:5-90" gives chr-1, 5 and 90. Without a colon the search starts at the text's end and
  // finds nothing, so "chr9-2" is reported as an unknown chromosome.
  const std::size_t theColon = iText.rfind(':');
  const std::size_t theDash = iText.find('-', theColon == std::string::npos ? iText.size() : theColon);
  if (theDash == std::string::npos) throw UsageError("--region: the data have no chromosome '" + iText + "'");
  const long theFrom = ParseWhole(iText.substr(theColon + 1, theDash - theColon - 1));
  const long theTo = ParseWhole(iText.substr(theDash + 1));
  if (theFrom < 1 || theTo < theFrom) {
    throw UsageError("--region: '" + iText + "' is not CHROM or CHROM:FROM-TO with 1 <= FROM <= TO");
  }
  const GenomeRegion theRegion{iText.substr(0, theColon), theFrom, theTo};
  if (!isChrom(theRegion.mChrom)) {
    throw UsageError("--region: the data have no chromosome '" + theRegion.mChrom + "'");
  }
  return theRegion;
}

void RequestWindowsPiece(const CLI::App& iCommand, const DatasetOptions& iDataset, long iNumReplicates,
                         long iNumWindows, long iFirstWindow, long iLastWindow, bool iDoFigures,
                         const std::string& iSubtitle, RunContext& ioContext) {
  PieceRequest theRequest = NewPieceRequest(iCommand, iDataset, iNumReplicates, iDoFigures, iSubtitle);
  theRequest.mRun.mNumWindows = iNumWindows;
  // Just the windows are cut here; the range of replicates stays as PieceRequest sets it.
  theRequest.mFirstWindow = iFirstWindow;
  theRequest.mLastWindow = iLastWindow;
  ioContext.mPiece = theRequest;
}
