/*
 * Carries the summary of one piece of replicates through text and adds the pieces together. Each
 * piece is written by WriteSummaryTally, read back by ReadSummaryTally and added to a running sum
 * by AddSummaryTally; CloseSummaryTally then turns the summed tallies into statistics, so it has
 * to come last. RowLine ties the steps together: it writes a row, checks what was read and decides
 * whether two pieces describe the same rows. Throughout, mRowTallies[r] belongs to mRows[r].
 */
#include "clonality/SummaryTally.h"

#include <array>
#include <cstdlib>
#include <iomanip>
#include <istream>
#include <ostream>
#include <sstream>
#include <string>

namespace {

// The values of a row that do not depend on the replicates, exactly.
std::string RowLine(const SummaryRow& iRow) {
  std::ostringstream theLine;
  // The name quoted: a population's name may hold spaces.
  theLine << "row " << std::quoted(iRow.mName) << " " << iRow.mNumIsolates << " " << iRow.mNumGenotypes << std::hexfloat;
  for (const double theValue : {iRow.mExpectedGenotypes, iRow.mExpectedStdError, iRow.mShannon, iRow.mStoddartTaylor,
                                iRow.mSimpson, iRow.mEvenness, iRow.mGeneDiversity}) {
    theLine << " " << theValue;
  }
  return theLine.str();
}

// Parses the fields in RowLine's order. On failure oRow may be half filled, so the caller discards
// it.
bool ReadRow(const std::string& iLine, SummaryRow& oRow) {
  std::istringstream theLine(iLine);
  std::string theKey;
  if (!(theLine >> theKey >> std::quoted(oRow.mName) >> oRow.mNumIsolates >> oRow.mNumGenotypes) || theKey != "row") return false;
  for (double* theValue : {&oRow.mExpectedGenotypes, &oRow.mExpectedStdError, &oRow.mShannon, &oRow.mStoddartTaylor,
                           &oRow.mSimpson, &oRow.mEvenness, &oRow.mGeneDiversity}) {
    // Taken as a word and parsed by strtod, which accepts hexadecimal floats (1.5 is written
    // 0x1.8p+0) as well as nan and inf.
    std::string theWord;
    if (!(theLine >> theWord)) return false;
    char* theEnd = nullptr;
    *theValue = std::strtod(theWord.c_str(), &theEnd);
    if (theEnd != theWord.c_str() + theWord.size()) return false;
  }
  std::string theExtra;
  // Writing the row again must give the same text, which refuses a decimal 1.5 or a doubled space.
  return !(theLine >> theExtra) && RowLine(oRow) == iLine;
}

}  // namespace

void WriteSummaryTally(std::ostream& ioStream, const ClonalitySummary& iSummary) {
  ioStream << "rarefy " << iSummary.mRarefyTo << "\nrandomizations " << iSummary.mNumRandomizations << "\nrows "
           << iSummary.mRows.size() << "\n";
  for (std::size_t r = 0; r < iSummary.mRows.size(); ++r) {
    ioStream << RowLine(iSummary.mRows[r]) << "\n";
    iSummary.mRowTallies[r].Write(ioStream);
  }
}

bool ReadSummaryTally(std::istream& ioStream, ClonalitySummary& oSummary) {
  ClonalitySummary theSummary;
  std::string theKey, theRest;
  std::size_t theNumRows = 0;
  if (!(ioStream >> theKey >> theSummary.mRarefyTo) || theKey != "rarefy") return false;
  if (!(ioStream >> theKey >> theSummary.mNumRandomizations) || theKey != "randomizations") return false;
  if (!(ioStream >> theKey >> theNumRows) || theKey != "rows" || theNumRows > 100000) return false;
  // The extraction stops before the newline; left there, it would make the first row line read as
  // empty.
  std::getline(ioStream, theRest);
  if (!theRest.empty()) return false;
  for (std::size_t r = 0; r < theNumRows; ++r) {
    std::string theLine;
    SummaryRow theRow;
    DiversityTally theTally;
    if (!std::getline(ioStream, theLine) || !ReadRow(theLine, theRow) || !DiversityTally::Read(ioStream, theTally)) {
      return false;
    }
    theSummary.mRows.push_back(theRow);
    theSummary.mRowTallies.push_back(std::move(theTally));
  }
  // Text after the last tally makes the whole input invalid; oSummary is assigned only beyond this
  // point.
  if (ioStream.peek() != std::char_traits<char>::eof()) return false;
  oSummary = std::move(theSummary);
  return true;
}

bool AddSummaryTally(ClonalitySummary& ioSum, const ClonalitySummary& iOther) {
  bool isSame = ioSum.mRarefyTo == iOther.mRarefyTo && ioSum.mNumRandomizations == iOther.mNumRandomizations &&
                ioSum.mRows.size() == iOther.mRows.size();
  for (std::size_t r = 0; isSame && r < ioSum.mRows.size(); ++r) {
    // Compared as text, two undefined values both written nan match, which == on the doubles would
    // deny.
    isSame = RowLine(ioSum.mRows[r]) == RowLine(iOther.mRows[r]);
  }
  if (!isSame) return false;
  // Summed in a copy: if the second row's tally is refused after the first was added, ioSum still
  // holds its old tallies.
  ClonalitySummary theSum = ioSum;
  for (std::size_t r = 0; r < theSum.mRows.size(); ++r) {
    if (!theSum.mRowTallies[r].Add(iOther.mRowTallies[r])) return false;
  }
  ioSum = std::move(theSum);
  return true;
}

void CloseSummaryTally(ClonalitySummary& ioSummary) {
  // Formatted as the statistics file of the row's diversity run writes them.
  std::ostringstream theFormat;
  theFormat << std::showpoint;
  for (std::size_t r = 0; r < ioSummary.mRows.size(); ++r) {
    const std::vector<StatSummary> theStats = DiversitySummary(ioSummary.mRowTallies[r], theFormat);
    ioSummary.mRows[r].mIndexAssoc = theStats[kIndAssoc];
    ioSummary.mRows[r].mRBarD = theStats[kRBarD];
  }
}
