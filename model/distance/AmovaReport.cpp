/*
 * Turns an AMOVA result into text cells and writes them out as a tab-separated result file. The
 * table and the Phi statistics are built as separate cell tables, and WriteAmovaFile writes the
 * head first and then the Phi lines, so the head can also be written alone. Numbers go through one
 * formatter, so both tables show statistics alike.
 */
#include "distance/AmovaReport.h"

#include <cmath>
#include <ios>
#include <ostream>
#include <sstream>

#include "data/StatFormat.h"

namespace {

// A number as the result files write statistics.
std::string StatText(double iValue) {
  std::ostringstream theText;
  // The flag is set on a stream of its own, so the caller's stream keeps its formatting.
  theText << std::showpoint;
  WriteStat(theText, iValue);
  return theText.str();
}

// The share of permuted values at least as large as the observed one; below
// one in the number of permutations when none was.
std::string PValueText(const AmovaPhi& iPhi, long iNumRandomizations) {
  if (iNumRandomizations == 0) return "";
  // A NaN or infinite statistic has no meaningful rank among permuted values, so its own text
  // stands in the P column.
  if (!std::isfinite(iPhi.mValue)) return StatText(iPhi.mValue);
  // With 1000 permutations and none as large, 1 / 1000 is written behind "< " as an upper bound,
  // not as a P value of 0.
  if (iPhi.mNumAsLarge == 0) return "< " + StatText(1.0 / static_cast<double>(iNumRandomizations));
  return StatText(static_cast<double>(iPhi.mNumAsLarge) / static_cast<double>(iNumRandomizations));
}

}  // namespace

TextTable AmovaCells(const AmovaResult& iResult) {
  TextTable theTable = {{"source", "df", "SSD", "MSD", "sigma2", "percent"}};
  for (const AmovaRow& r : iResult.mRows) {
    theTable.push_back({r.mSource, std::to_string(r.mDf), StatText(r.mSsd), StatText(r.mMsd), StatText(r.mSigma2),
                        StatText(r.mPercent)});
  }
  return theTable;
}

TextTable AmovaPhiCells(const AmovaResult& iResult) {
  TextTable theTable;
  for (const AmovaPhi& thePhi : iResult.mPhis) {
    theTable.push_back({thePhi.mName, StatText(thePhi.mValue), PValueText(thePhi, iResult.mNumRandomizations)});
  }
  return theTable;
}

void WriteAmovaFileHead(std::ostream& oStream, const ResultFileOpening& iOpening, const std::string& iDesignNote,
                        const AmovaResult& iResult) {
  const std::string theTitle = "Analysis of Molecular Variance:";
  oStream << theTitle << '\n' << std::string(theTitle.size(), '-') << "\n\n";
  iOpening(oStream);
  oStream << "Design\t" << iDesignNote << '\n' << "Randomizations\t" << iResult.mNumRandomizations << "\n\n";
  WriteTabSeparated(oStream, AmovaCells(iResult));
  oStream << '\n';
}

void WriteAmovaFile(std::ostream& oStream, const ResultFileOpening& iOpening, const std::string& iDesignNote,
                    const AmovaResult& iResult) {
  WriteAmovaFileHead(oStream, iOpening, iDesignNote, iResult);
  WriteTabSeparated(oStream, AmovaPhiCells(iResult));
}
