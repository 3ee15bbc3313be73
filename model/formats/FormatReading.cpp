/*
 * Cuts text into lines and words, checks and normalises the pieces, and joins the finished rows
 * into one table. The pieces are views into the caller's text, which must outlive them; only
 * allele texts, messages and the assembled import are copies. Line numbers set while splitting let
 * ThrowExpected point at the right place in the file.
 */
#include "formats/FormatReading.h"

#include <algorithm>
#include <map>
#include <utility>

#include "Error.h"

namespace {

bool IsSpaceOrTab(char iChar) { return iChar == ' ' || iChar == '\t'; }

bool IsDigit(char iChar) { return iChar >= '0' && iChar <= '9'; }

bool IsAlleleChar(char iChar) {
  return IsDigit(iChar) || (iChar >= 'A' && iChar <= 'Z') || (iChar >= 'a' && iChar <= 'z');
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

// Blank lines are kept so that numbers match the file: "a\r\n\nb" gives 1 "a", 2 "" and 3 "b". A
// line end closing the text adds no further line.
std::vector<NumberedLine> SplitLines(std::string_view iText) {
  if (iText.starts_with(kByteOrderMark)) iText.remove_prefix(kByteOrderMark.size());
  std::vector<NumberedLine> theLines;
  long theNumber = 1;
  std::string_view::size_type theStart = 0;
  while (theStart < iText.size()) {
    const auto theEnd = iText.find_first_of("\r\n", theStart);
    if (theEnd == std::string_view::npos) {
      theLines.push_back({theNumber, iText.substr(theStart)});
      break;
    }
    theLines.push_back({theNumber++, iText.substr(theStart, theEnd - theStart)});
    // Taken as two line ends, a pair would add an empty line and shift every later number.
    const bool isPair = iText[theEnd] == '\r' && theEnd + 1 < iText.size() && iText[theEnd + 1] == '\n';
    theStart = theEnd + (isPair ? 2 : 1);
  }
  return theLines;
}

void ThrowExpected(DataFormat iFormat, long iLineNumber, const std::string& iWhat) {
  const std::string theMessage =
      std::string(FormatName(iFormat)) + " file, line " + std::to_string(iLineNumber) + ": expected " + iWhat;
  throw yarl::ParseError(iLineNumber, theMessage.c_str());
}

std::vector<std::string_view> SplitWords(std::string_view iLine) {
  std::vector<std::string_view> theWords;
  std::string_view::size_type i = 0;
  while (i < iLine.size()) {
    while (i < iLine.size() && IsSpaceOrTab(iLine[i])) ++i;
    const auto theStart = i;
    while (i < iLine.size() && !IsSpaceOrTab(iLine[i])) ++i;
    if (i > theStart) theWords.push_back(iLine.substr(theStart, i - theStart));
  }
  return theWords;
}

std::string_view TrimSpace(std::string_view iText) {
  while (!iText.empty() && IsSpaceOrTab(iText.front())) iText.remove_prefix(1);
  while (!iText.empty() && IsSpaceOrTab(iText.back())) iText.remove_suffix(1);
  return iText;
}

bool IsBlank(std::string_view iText) { return TrimSpace(iText).empty(); }

// The empty check is needed because all_of holds for an empty range.
bool IsDigits(std::string_view iText) { return !iText.empty() && std::all_of(iText.begin(), iText.end(), IsDigit); }

bool IsAlleleWord(std::string_view iText) {
  return !iText.empty() && std::all_of(iText.begin(), iText.end(), IsAlleleChar);
}

bool ReadCount(std::string_view iText, long& oValue) {
  // Nine digits give at most 999999999, which fits even a 32-bit long. On failure oValue keeps its
  // old value.
  if (!IsDigits(iText) || iText.size() > 9) return false;
  oValue = 0;
  for (const char theDigit : iText) oValue = oValue * 10 + (theDigit - '0');
  return true;
}

std::string NumberedAllele(std::string_view iDigits) {
  const auto theFirst = iDigits.find_first_not_of('0');
  if (theFirst == std::string_view::npos) return "?";
  return std::string(iDigits.substr(theFirst));
}

std::string Quoted(std::string_view iText) { return "\"" + std::string(iText) + "\""; }

ImportedData AssembleImport(DataFormat iFormat, bool iIsDiploid, std::vector<ImportedRow>& ioRows) {
  ImportedData theData;
  theData.mFormat = iFormat;

  // Populations in order of their first row; each row joins its population.
  std::map<std::string, std::size_t> thePopIndex;
  std::vector<std::vector<std::size_t>> thePopRows;
  for (std::size_t i = 0; i < ioRows.size(); ++i) {
    // A new population gets the count so far as its index, which is where its row list and name
    // are then appended; a known one keeps its index.
    const auto [theEntry, isNew] = thePopIndex.try_emplace(ioRows[i].mPopulation, thePopRows.size());
    if (isNew) {
      thePopRows.emplace_back();
      theData.mPopNames.push_back(ioRows[i].mPopulation);
    }
    thePopRows[theEntry->second].push_back(i);
  }

  std::size_t theNext = 0;
  for (const auto& theRows : thePopRows) {
    theData.mPopSizes.push_back(static_cast<int>(theRows.size()));
    for (const std::size_t theRowIndex : theRows) {
      // theNext is the row's place in the table. File rows of populations A, B, A are written as
      // 0, 2, 1, and the 2 in place 1 shows the move.
      if (theRowIndex != theNext++) theData.mIsReordered = true;
      ImportedRow& theRow = ioRows[theRowIndex];
      const std::size_t thePloidy = iIsDiploid ? 2 : 1;
      for (std::size_t k = 0; k < theRow.mAlleles.size(); ++k) {
        // Diploid alleles 9, 13, 10, 10 become "9/13", a tab and "10/10"; with ploidy 1 the
        // remainder is always 0, so tabs part all alleles.
        if (k > 0) theData.mTable += (k % thePloidy == 0) ? '\t' : '/';
        theData.mTable += theRow.mAlleles[k];
      }
      theData.mTable += '\n';
      // The name is moved out, so the caller's rows are used up afterwards.
      theData.mIsolateNames.push_back(std::move(theRow.mName));
    }
  }
  return theData;
}
