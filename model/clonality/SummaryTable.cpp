/*
 * Turns a clonality summary into text cells and writes them tab-separated or aligned in columns.
 * SummaryCells fixes the layout, and both writers take any table of strings. A summary file is a
 * head followed by the tab-separated table; the opening lines of the head come from a callback, so
 * the same code serves callers with or without a model.
 */
#include "clonality/SummaryTable.h"

#include <algorithm>
#include <iomanip>
#include <ios>
#include <ostream>
#include <sstream>

#include "data/StatFormat.h"
#include "data/TessarinModel.h"

namespace {

// The order must match the cells built in SummaryCells, which also replaces the heading at index 2
// when lineages are counted.
const std::vector<std::string> kHeader = {"Pop",    "N",   "MLG",  "eMLG", "SE",   "H",     "G",
                                          "lambda", "E.5", "Hexp", "Ia",   "p.Ia", "rbarD", "p.rD"};

// The statistic as WriteStat writes it into a result file.
std::string StatText(double iValue) {
  std::ostringstream theText;
  theText << std::showpoint;
  WriteStat(theText, iValue);
  return theText.str();
}

}  // namespace

TextTable SummaryCells(const ClonalitySummary& iSummary) {
  TextTable theTable = {kHeader};
  if (iSummary.mCountsLineages) theTable[0][2] = "MLL";
  for (const SummaryRow& r : iSummary.mRows) {
    // The association statistics and their P values are already text from the diversity run and
    // are copied unchanged; an empty P value stays an empty cell.
    theTable.push_back({r.mName, std::to_string(r.mNumIsolates), std::to_string(r.mNumGenotypes),
                        StatText(r.mExpectedGenotypes), StatText(r.mExpectedStdError), StatText(r.mShannon),
                        StatText(r.mStoddartTaylor), StatText(r.mSimpson), StatText(r.mEvenness),
                        StatText(r.mGeneDiversity), r.mIndexAssoc.mObserved, r.mIndexAssoc.mPValue, r.mRBarD.mObserved,
                        r.mRBarD.mPValue});
  }
  return theTable;
}

void WriteTabSeparated(std::ostream& oStream, const TextTable& iTable) {
  for (const std::vector<std::string>& theLine : iTable) {
    for (std::size_t c = 0; c < theLine.size(); ++c) oStream << (c == 0 ? "" : "\t") << theLine[c];
    oStream << '\n';
  }
}

// The first pass finds the widest cell of each column, counted in bytes, and the second pads to
// it. Lines may differ in length.
void WriteAligned(std::ostream& oStream, const TextTable& iTable) {
  std::vector<std::size_t> theWidths;
  for (const std::vector<std::string>& theLine : iTable) {
    theWidths.resize(std::max(theWidths.size(), theLine.size()), 0);
    for (std::size_t c = 0; c < theLine.size(); ++c) theWidths[c] = std::max(theWidths[c], theLine[c].size());
  }
  for (const std::vector<std::string>& theLine : iTable) {
    std::string theText;
    for (std::size_t c = 0; c < theLine.size(); ++c) {
      const std::string thePad(theWidths[c] - theLine[c].size(), ' ');
      // Names are padded on the right and other columns on the left: with widths 4 and 3, "A" and
      // "12" become "A", three spaces, the two-space gap, one space and "12".
      theText += c == 0 ? theLine[c] + thePad : "  " + thePad + theLine[c];
    }
    // A blank last cell leaves no trailing spaces.
    theText.erase(theText.find_last_not_of(' ') + 1);
    oStream << theText << '\n';
  }
}

void WriteSummaryHead(std::ostream& oStream, const ResultFileOpening& iOpening, const ClonalitySummary& iSummary) {
  iOpening(oStream);
  oStream << "Rarefaction sample size (g)\t" << iSummary.mRarefyTo << '\n'
          << "Randomizations\t" << iSummary.mNumRandomizations << '\n'
          << '\n';
}

void WriteSummaryFile(std::ostream& oStream, const ResultFileOpening& iOpening, const ClonalitySummary& iSummary) {
  WriteSummaryHead(oStream, iOpening, iSummary);
  WriteTabSeparated(oStream, SummaryCells(iSummary));
}

void WriteSummaryHead(std::ostream& oStream, const TessarinModel& iModel, const ClonalitySummary& iSummary) {
  // The lambda refers to iModel without copying it, which is enough because the opening is called
  // before this function returns.
  WriteSummaryHead(oStream, [&](std::ostream& ioStream) { iModel.InitSummaryFile(ioStream); }, iSummary);
}

void WriteSummaryFile(std::ostream& oStream, const TessarinModel& iModel, const ClonalitySummary& iSummary) {
  WriteSummaryHead(oStream, iModel, iSummary);
  WriteTabSeparated(oStream, SummaryCells(iSummary));
}
