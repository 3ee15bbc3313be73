/*
 * Parses the tab-separated result files into plain structures for drawing. Each reader skips the
 * lines ahead of its table by looking for the start of a known line, then takes the rest of the
 * stream line by line, splitting at tabs and converting fields through one shared number parser.
 * Rows are checked for length before their fields are used, and a layout that does not fit raises
 * a format error instead of giving a partial result. Since a reader consumes its stream to the
 * end, each needs a freshly opened one.
 */
#include "figures/FigureData.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <limits>
#include <string_view>

#include "Error.h"

namespace {

constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();

// Being marked as never returning lets SkipTo end in this call without a return value.
[[noreturn]] void FailFormat(const std::string& iWhat) {
  const std::string theMsg = "the result file cannot be read back for a figure: " + iWhat;
  throw yarl::FormatError(theMsg.c_str());
}

// The fields of a tab-separated line; a trailing tab ends the last field
// without starting another, as the pairwise file writes its rows.
std::vector<std::string> SplitTabs(const std::string& iLine) {
  // Empty fields in the middle are kept, so columns do not shift: "a", tab, tab, "b" gives three
  // fields, while "a", tab gives one and an empty line none.
  std::vector<std::string> theFields;
  std::size_t theStart = 0;
  while (theStart < iLine.size()) {
    const std::size_t theTab = iLine.find('\t', theStart);
    if (theTab == std::string::npos) {
      theFields.push_back(iLine.substr(theStart));
      break;
    }
    theFields.push_back(iLine.substr(theStart, theTab - theStart));
    theStart = theTab + 1;
  }
  return theFields;
}

// Searching backwards from position 0 can match only at the start, so the rest of the line is not
// scanned.
bool StartsWith(const std::string& iLine, std::string_view iHead) { return iLine.rfind(iHead, 0) == 0; }

// Reads lines up to and including the one that starts with iHead.
std::string SkipTo(std::istream& iStream, std::string_view iHead) {
  // The matching line is consumed, so the caller's next read gives the first line after it.
  std::string theLine;
  while (std::getline(iStream, theLine)) {
    if (StartsWith(theLine, iHead)) return theLine;
  }
  FailFormat("no line starting \"" + std::string(iHead) + "\"");
}

std::vector<double> ReadNumbers(const std::vector<std::string>& iFields, std::size_t iFrom) {
  std::vector<double> theValues;
  for (std::size_t i = iFrom; i < iFields.size(); ++i) theValues.push_back(ReadResultNumber(iFields[i]));
  return theValues;
}

}  // namespace

void OpenResultFile(std::ifstream& oFile, const std::string& iName) {
  // Cleared so that a failure from an earlier call is not reported as the cause; if opening sets
  // nothing, the general wording is used.
  errno = 0;
  oFile.open(iName);
  if (!oFile.is_open()) {
    const std::string theMsg = iName + " (" + (errno != 0 ? std::strerror(errno) : "could not be opened") + ")";
    throw yarl::FileOpenError(theMsg.c_str(), "");
  }
}

// The flag is reset before anything else, so it is false for "N/A" and plain numbers. "< 0.01"
// returns 0.01 with the flag true.
double ReadResultNumber(const std::string& iText, bool* oIsBound) {
  if (oIsBound != nullptr) *oIsBound = false;
  if (iText == "N/A") return kNotANumber;
  std::string_view theNumber = iText;
  if (StartsWith(iText, "< ")) {
    theNumber.remove_prefix(2);
    if (oIsBound != nullptr) *oIsBound = true;
  }
  // strtod needs a terminated string, which a view does not promise.
  const std::string theCopy(theNumber);
  char* theEnd = nullptr;
  errno = 0;
  const double theValue = std::strtod(theCopy.c_str(), &theEnd);
  // The end pointer must reach the end of the text, so "0.5x" is refused; the range test refuses
  // values such as 1e999.
  if (theCopy.empty() || theEnd != theCopy.c_str() + theCopy.size() || errno == ERANGE) {
    FailFormat("\"" + iText + "\" is not a number");
  }
  return theValue;
}

std::size_t DiversityStatsData::Column(const std::string& iName) const {
  for (std::size_t i = 0; i < mNames.size(); ++i) {
    if (mNames[i] == iName) return i;
  }
  return mNames.size();
}

DiversityStatsData ReadDiversityStats(std::istream& iStream) {
  DiversityStatsData theData;
  const std::vector<std::string> theHeads = SplitTabs(SkipTo(iStream, "Replicate\t"));
  // The header was matched with its tab, so a first field is sure to exist and can be skipped.
  theData.mNames.assign(theHeads.begin() + 1, theHeads.end());
  std::string theLine;
  while (std::getline(iStream, theLine)) {
    if (theLine.empty()) continue;
    const std::vector<std::string> theFields = SplitTabs(theLine);
    if (theFields.size() != theData.mNames.size() + 1) FailFormat("a statistics row of the wrong length");
    if (theFields[0] == "P_Values") {
      // Kept as text because a P value may be written as a bound, which a bare number would lose.
      theData.mPValues.assign(theFields.begin() + 1, theFields.end());
    } else if (theFields[0] == "Observed") {
      theData.mObserved = ReadNumbers(theFields, 1);
    } else {
      // Any other first field counts as a randomised dataset.
      theData.mReplicates.push_back(ReadNumbers(theFields, 1));
    }
  }
  if (theData.mObserved.empty()) FailFormat("no observed row");
  return theData;
}

PairsData ReadPairs(std::istream& iStream) {
  PairsData theData;
  const std::vector<std::string> theHeads = SplitTabs(SkipTo(iStream, "Replicate\t"));
  for (std::size_t i = 1; i < theHeads.size(); ++i) {
    const std::size_t theAmp = theHeads[i].find('&');
    if (theAmp == std::string::npos) FailFormat("\"" + theHeads[i] + "\" does not name a pair of loci");
    const double theFirst = ReadResultNumber(theHeads[i].substr(0, theAmp));
    const double theSecond = ReadResultNumber(theHeads[i].substr(theAmp + 1));
    // Written as a negated condition so that NaN, read from "N/A", fails too. A head of "1&3"
    // passes, and raises the number of loci to at least 3.
    if (!(theFirst >= 1.0 && theSecond > theFirst && theSecond < 1e6)) FailFormat("a pair of loci out of order");
    theData.mFirst.push_back(static_cast<unsigned int>(theFirst));
    theData.mSecond.push_back(static_cast<unsigned int>(theSecond));
    theData.mNumLoci = std::max(theData.mNumLoci, static_cast<unsigned int>(theSecond));
  }
  std::string theLine;
  // A flag is needed because a file with no pairs has an observed row without values, which an
  // empty list could not tell from a missing row.
  bool hasObserved = false;
  while (std::getline(iStream, theLine)) {
    if (theLine.empty()) continue;
    const std::vector<std::string> theFields = SplitTabs(theLine);
    if (theFields.size() != theData.mFirst.size() + 1) FailFormat("a row of pairs of the wrong length");
    if (theFields[0] == "P Values") {
      theData.mPValues.assign(theFields.begin() + 1, theFields.end());
    } else if (theFields[0] == "Observed") {
      theData.mObserved = ReadNumbers(theFields, 1);
      hasObserved = true;
    } else {
      // These rows are only counted; their values are not parsed.
      ++theData.mNumReplicates;
    }
  }
  if (!hasObserved) FailFormat("no observed row of pairs");
  return theData;
}

std::vector<PlotRow> ReadPlot(std::istream& iStream) {
  SkipTo(iStream, "#Loci_Sampled\t");
  std::vector<PlotRow> theRows;
  std::string theLine;
  while (std::getline(iStream, theLine)) {
    if (theLine.empty()) continue;
    const std::vector<std::string> theFields = SplitTabs(theLine);
    if (theFields.size() != 5) FailFormat("a plot row without five columns");
    const std::vector<double> theValues = ReadNumbers(theFields, 0);
    // The bounds keep the cast to an unsigned integer in range, and the negation also turns away
    // NaN.
    if (!(theValues[0] >= 1.0 && theValues[0] < 1e9)) FailFormat("a plot row without its number of loci");
    theRows.push_back(
        {static_cast<unsigned int>(theValues[0]), theValues[1], theValues[2], theValues[3], theValues[4]});
  }
  return theRows;
}

ThetaData ReadTheta(std::istream& iStream) {
  ThetaData theData;
  const std::vector<std::string> theObserved = SplitTabs(SkipTo(iStream, "Theta:\t"));
  if (theObserved.size() != 2) FailFormat("a theta line without its value");
  theData.mObserved = ReadResultNumber(theObserved[1]);
  std::string theLine;
  while (std::getline(iStream, theLine)) {
    // Lines that are neither a randomisation nor the P value are passed over, so other text may
    // stand between them.
    const std::vector<std::string> theFields = SplitTabs(theLine);
    if (StartsWith(theLine, "Randomization #")) {
      if (theFields.size() != 2) FailFormat("a randomisation line without its value");
      theData.mReplicates.push_back(ReadResultNumber(theFields[1]));
    } else if (StartsWith(theLine, "P value:\t")) {
      if (theFields.size() != 2) FailFormat("a P value line without its value");
      theData.mPValue = theFields[1];
    }
  }
  return theData;
}

std::vector<WindowRow> ReadWindows(std::istream& iStream) {
  const std::vector<std::string> theHeads = SplitTabs(SkipTo(iStream, "chrom\tstart\tend\tloci\t"));
  // Columns are found by name, since those after the first four may vary; an absent one gives the
  // number of heads. rBarD is required, while a missing p.rBarD leaves NaN in each row.
  const auto theColumn = [&](const char* iName) {
    return static_cast<std::size_t>(std::find(theHeads.begin(), theHeads.end(), iName) - theHeads.begin());
  };
  const std::size_t theRBarD = theColumn("rBarD");
  const std::size_t theP = theColumn("p.rBarD");
  if (theRBarD == theHeads.size()) FailFormat("the windows have no rBarD column");
  std::vector<WindowRow> theRows;
  std::string theLine;
  while (std::getline(iStream, theLine)) {
    const std::vector<std::string> theFields = SplitTabs(theLine);
    // A blank line has no fields and fails here, so the rows must run to the end of the file.
    if (theFields.size() != theHeads.size()) FailFormat("a window's row does not fit the header");
    WindowRow theRow;
    theRow.mChrom = theFields[0];
    theRow.mStart = static_cast<long long>(ReadResultNumber(theFields[1]));
    theRow.mEnd = static_cast<long long>(ReadResultNumber(theFields[2]));
    theRow.mRBarD = ReadResultNumber(theFields[theRBarD]);
    theRow.mRBarDP = theP == theHeads.size() ? kNotANumber : ReadResultNumber(theFields[theP]);
    theRows.push_back(theRow);
  }
  return theRows;
}

std::vector<double> ReadSampledRBarD(std::istream& iStream) {
  // The matched header fixes the column order, which is why the value is taken from the third
  // field below.
  SkipTo(iStream, "sampling\tIndAssoc\trBarD");
  std::vector<double> theValues;
  std::string theLine;
  while (std::getline(iStream, theLine)) {
    const std::vector<std::string> theFields = SplitTabs(theLine);
    if (theFields.size() != 3) FailFormat("a sampled set's row does not have 3 columns");
    theValues.push_back(ReadResultNumber(theFields[2]));
  }
  return theValues;
}
