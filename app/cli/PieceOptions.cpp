#include "cli/PieceOptions.h"

#include <CLI/CLI.hpp>

#include <array>
#include <algorithm>
#include <cstdlib>

#include "Checksum.h"
#include "cli/UsageError.h"

namespace {

// The options that do not change a byte of the results.
constexpr std::array<const char*, 6> kNotResultOptions = {"--output", "--jobs", "--quiet", "--replicates", "--figures",
                                                          "--help"};

// A whole number of at most 18 digits, or -1.
long ParseWhole(const std::string& iText) {
  if (iText.empty() || iText.size() > 18 || iText.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::stol(iText);
}

}  // namespace

void AddPieceOptions(CLI::App& ioCommand, PieceOptions& oOptions) {
  ioCommand.add_option("--replicates", oOptions.mReplicates,
                       "Compute only the randomizations (plot: samplings) FROM to TO (numbered from 1) and write them to NAME.piece, "
                       "for 'tessarin merge'; needs --seed")
      ->type_name("FROM-TO");
}

std::string ResultSettings(const CLI::App& iCommand) {
  std::string theSettings;
  for (const CLI::Option* theOption : iCommand.get_options()) {
    const std::string theName = theOption->get_name();
    const bool isIgnored = std::find(kNotResultOptions.begin(), kNotResultOptions.end(), theName) != kNotResultOptions.end();
    if (theOption->count() == 0 || !theOption->nonpositional() || isIgnored) continue;
    if (!theSettings.empty()) theSettings += " ";
    theSettings += theName;
    for (const std::string& theValue : theOption->results()) theSettings += " " + theValue;
  }
  return theSettings;
}

void RefuseUnseededPiece(const PieceOptions& iOptions, const DatasetOptions& iDataset) {
  if (!iOptions.mReplicates.empty() && iDataset.mSeed == 0) {
    throw UsageError("--replicates needs --seed, the same for every piece of the run");
  }
}

void RequestPiece(const CLI::App& iCommand, const PieceOptions& iOptions, const DatasetOptions& iDataset,
                  long iNumReplicates, bool iDoFigures, const std::string& iSubtitle, RunContext& ioContext) {
  if (iOptions.mReplicates.empty()) return;
  const std::string& theText = iOptions.mReplicates;
  const std::size_t theDash = theText.find('-');
  const long theFirst = theDash == std::string::npos ? -1 : ParseWhole(theText.substr(0, theDash));
  const long theLast = theDash == std::string::npos ? -1 : ParseWhole(theText.substr(theDash + 1));
  if (theFirst < 1 || theLast < theFirst) {
    throw UsageError("--replicates: '" + theText + "' is not a range such as 1-250");
  }
  if (theLast > iNumReplicates) {
    throw UsageError("--replicates: the run has " + std::to_string(iNumReplicates) + " replicates, not " +
                     std::to_string(theLast));
  }
  if (iDoFigures) throw UsageError("--figures goes to 'tessarin merge' when a run is cut by --replicates");

  PieceRequest theRequest;
  theRequest.mRun.mData = yarl::FileChecksum(iDataset.mDataPath);
  theRequest.mRun.mCommand = iCommand.get_name();
  theRequest.mRun.mSettings = ResultSettings(iCommand);
  theRequest.mRun.mNumReplicates = iNumReplicates;
  theRequest.mSubtitle = iSubtitle;
  theRequest.mFirst = theFirst;
  theRequest.mLast = theLast;
  ioContext.mPiece = theRequest;
}
