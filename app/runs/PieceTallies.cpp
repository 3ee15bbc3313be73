/*
 * Adds up the tallies of a run's pieces and writes the run's closing lines from the sum.
 * MakePieceTally picks the class by command name; the caller then passes the tally texts to Add
 * and at the end the result files to Close. Five of the classes keep a running sum through
 * AddTallyText, while the plot's keeps its pieces apart until Close, because they must be joined
 * in order. Close reads the sum, or the first piece, directly, so at least one Add must have
 * returned true before it.
 */
#include "runs/PieceTallies.h"

#include <algorithm>
#include <optional>
#include <sstream>

#include "Error.h"
#include "clonality/SummaryTable.h"
#include "clonality/SummaryTally.h"
#include "distance/AmovaReport.h"
#include "diversity/DiversityTally.h"
#include "partitions/PartitionsTally.h"
#include "plot/PlotTally.h"
#include "theta/ThetaTally.h"

namespace {

using ResultStreams = std::vector<std::pair<std::string, std::ostream*>>;

// The one result file of kind iKind the pieces write; throws when they write other files.
std::ostream& OnlyFile(const ResultStreams& iFiles, const char* iKind, const char* iName) {
  // Both the count and the kind must match: two files are refused even when one of them is of kind
  // iKind, and so is an empty list.
  if (iFiles.size() != 1 || iFiles.front().first != iKind) {
    throw yarl::FormatError((std::string("the pieces hold no ") + iName + " file").c_str());
  }
  return *iFiles.front().second;
}

// Adds the tally written in iText to ioSum, the first one read becoming the
// sum; false when the text does not read or iAdd refuses it.
template <typename Tally, typename Read, typename AddTo>
bool AddTallyText(const std::string& iText, std::optional<Tally>& ioSum, Read iRead, AddTo iAdd) {
  std::istringstream theText(iText);
  Tally theTally;
  // Read into a tally of its own, so a text that does not read leaves ioSum as it was.
  if (!iRead(theText, theTally)) return false;
  // The first tally has nothing to be compared with, so it is taken without iAdd; from the second
  // on, iAdd decides whether the tally belongs to the sum.
  if (!ioSum) {
    ioSum = std::move(theTally);
    return true;
  }
  return iAdd(*ioSum, theTally);
}

// The sum of a diversity run, whose closing lines may go to two files: the statistics file, which
// must be there, and the pairs file, which need not be.
class DiversityPieceTally : public PieceTally {
 public:
  bool Add(const std::string& iText) override {
    return AddTallyText(iText, mSum, DiversityTally::Read,
                        [](DiversityTally& ioSum, const DiversityTally& iMore) { return ioSum.Add(iMore); });
  }

  std::vector<StatSummary> Close(const std::vector<std::pair<std::string, std::ostream*>>& ioFiles) override {
    std::ostream* theStats = nullptr;
    std::ostream* thePairs = nullptr;
    // Files of other kinds, such as the windows and samples of an SNP run, are passed over: they
    // get no closing lines here. thePairs stays null when the run wrote no pairs.
    for (const auto& [theKind, theStream] : ioFiles) {
      if (theKind == "stats") theStats = theStream;
      if (theKind == "pairs") thePairs = theStream;
    }
    if (theStats == nullptr) throw yarl::FormatError("the pieces hold no statistics file");
    WriteDiversityPValues(*mSum, *theStats, thePairs);
    return DiversitySummary(*mSum, *theStats);
  }

 private:
  std::optional<DiversityTally> mSum;
};

// The sum of a summary run. A piece's text holds the file's head alone, so the whole table of rows
// is written here, from the summed tallies.
class SummaryPieceTally : public PieceTally {
 public:
  bool Add(const std::string& iText) override { return AddTallyText(iText, mSum, ReadSummaryTally, AddSummaryTally); }

  std::vector<StatSummary> Close(const std::vector<std::pair<std::string, std::ostream*>>& ioFiles) override {
    std::ostream& theFile = OnlyFile(ioFiles, "summary", "summary");
    // Must come before SummaryCells, which makes the table from the closed sum.
    CloseSummaryTally(*mSum);
    WriteTabSeparated(theFile, SummaryCells(*mSum));
    return {};
  }

 private:
  std::optional<ClonalitySummary> mSum;
};

// The samples of the pieces joined in order of their samplings (the merge
// adds the pieces in the order given, so they are kept until the end).
class PlotPieceTally : public PieceTally {
 public:
  bool Add(const std::string& iText) override {
    std::istringstream theText(iText);
    PlotTally theTally;
    if (!PlotTally::Read(theText, theTally)) return false;
    // The first piece kept sets the number of entries in mNumGtypes that later pieces must share;
    // a piece with another number is refused and not stored.
    if (!mPieces.empty() && theTally.mNumGtypes.size() != mPieces.front().mNumGtypes.size()) return false;
    mPieces.push_back(std::move(theTally));
    return true;
  }

  std::vector<StatSummary> Close(const std::vector<std::pair<std::string, std::ostream*>>& ioFiles) override {
    std::ostream& theFile = OnlyFile(ioFiles, "plot", "plot");
    // Sorted by first sampling, so pieces given as 51 to 100 and then 1 to 50 are joined as 1 to
    // 50 and then 51 to 100.
    std::sort(mPieces.begin(), mPieces.end(), [](const PlotTally& a, const PlotTally& b) { return a.mFirst < b.mFirst; });
    PlotTally theAll = mPieces.front();
    for (std::size_t p = 1; p < mPieces.size(); ++p) {
      // Append refuses a piece that does not continue the samples joined so far; the merge then
      // stops before any plot line is written.
      if (!theAll.Append(mPieces[p])) throw yarl::FormatError("the pieces' samples do not follow each other");
    }
    WritePlotLines(theFile, theAll);
    return {};
  }

 private:
  std::vector<PlotTally> mPieces;
};

// The sum of a theta run, which closes with one P value and so returns a single observed result.
class ThetaPieceTally : public PieceTally {
 public:
  bool Add(const std::string& iText) override {
    return AddTallyText(iText, mSum, ThetaTally::Read,
                        [](ThetaTally& ioSum, const ThetaTally& iMore) { return ioSum.Add(iMore); });
  }

  std::vector<StatSummary> Close(const std::vector<std::pair<std::string, std::ostream*>>& ioFiles) override {
    std::ostream& theFile = OnlyFile(ioFiles, "theta", "theta");
    WriteThetaPValue(*mSum, theFile);
    return {ThetaSummary(*mSum, theFile, true)};
  }

 private:
  std::optional<ThetaTally> mSum;
};

class AmovaPieceTally : public PieceTally {
 public:
  bool Add(const std::string& iText) override { return AddTallyText(iText, mSum, ReadAmovaTally, AddAmovaTally); }

  std::vector<StatSummary> Close(const std::vector<std::pair<std::string, std::ostream*>>& ioFiles) override {
    std::ostream& theFile = OnlyFile(ioFiles, "amova", "AMOVA");
    // The cells are made once and used twice, for the file and for the returned results, so the
    // two cannot differ. The first three cells of a row become one result, so a row needs at least
    // three.
    const TextTable thePhis = AmovaPhiCells(*mSum);
    WriteTabSeparated(theFile, thePhis);
    std::vector<StatSummary> theSummary;
    for (const std::vector<std::string>& theRow : thePhis) theSummary.push_back({theRow[0], theRow[1], theRow[2]});
    return theSummary;
  }

 private:
  std::optional<AmovaResult> mSum;
};

// The sum of a partitions run. Its closing lines go to the file alone: the list returned is empty,
// as it is for the summary and the plot.
class PartitionsPieceTally : public PieceTally {
 public:
  bool Add(const std::string& iText) override {
    return AddTallyText(iText, mSum, PartitionsTally::Read,
                        [](PartitionsTally& ioSum, const PartitionsTally& iMore) { return ioSum.Add(iMore); });
  }

  std::vector<StatSummary> Close(const std::vector<std::pair<std::string, std::ostream*>>& ioFiles) override {
    std::ostream& theFile = OnlyFile(ioFiles, "partitions", "partitions");
    WritePartitionsClosing(*mSum, theFile);
    return {};
  }

 private:
  std::optional<PartitionsTally> mSum;
};

}  // namespace

// The name must match exactly, capitals included. A command that can be cut needs a branch here as
// well as its class, or it is taken for one that cannot be cut.
std::unique_ptr<PieceTally> MakePieceTally(const std::string& iCommand) {
  if (iCommand == "diversity") return std::make_unique<DiversityPieceTally>();
  if (iCommand == "summary") return std::make_unique<SummaryPieceTally>();
  if (iCommand == "plot") return std::make_unique<PlotPieceTally>();
  if (iCommand == "theta") return std::make_unique<ThetaPieceTally>();
  if (iCommand == "amova") return std::make_unique<AmovaPieceTally>();
  if (iCommand == "partitions") return std::make_unique<PartitionsPieceTally>();
  return nullptr;
}
