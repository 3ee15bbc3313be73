// Reading the rows of a data file straight from its text, for the common
// case of clean data: every cell is an allele of letters and digits or a
// missing symbol ("a/b" when diploid), cells are separated by single tabs,
// and lines end with a line feed. At anything else (spaces, empty cells,
// carriage returns, a wrong number of cells, bad characters) it gives up and
// leaves the table empty, so that the character scanner reads the file and
// reports any error exactly as it always does.
#include <string>
#include <string_view>

#include "data/TessarinModel.h"

namespace {

bool IsAlleleByte(char iChar) {
  return (iChar >= '0' && iChar <= '9') || (iChar >= 'A' && iChar <= 'Z') || (iChar >= 'a' && iChar <= 'z');
}

bool IsCleanAllele(std::string_view iText) {
  if (iText == "?" || iText == "-") return true;
  if (iText.empty()) return false;
  for (const char theChar : iText) {
    if (!IsAlleleByte(theChar)) return false;
  }
  return true;
}

// Splits off the text up to iDelimiter (or to the end); false when absent.
bool Split(std::string_view& ioRest, char iDelimiter, std::string_view& oHead) {
  const auto thePosn = ioRest.find(iDelimiter);
  if (thePosn == std::string_view::npos) return false;
  oHead = ioRest.substr(0, thePosn);
  ioRest.remove_prefix(thePosn + 1);
  return true;
}

template <typename Cell>
bool ReadCell(std::string_view iText, Cell& oCell);

template <>
bool ReadCell(std::string_view iText, std::string& oCell) {
  if (!IsCleanAllele(iText)) return false;
  oCell.assign(iText);
  return true;
}

template <>
bool ReadCell(std::string_view iText, tAllelePair& oCell) {
  std::string_view theFirst;
  if (!Split(iText, '/', theFirst) || !IsCleanAllele(theFirst) || !IsCleanAllele(iText)) return false;
  oCell.alleleA.assign(theFirst);
  oCell.alleleB.assign(iText);
  return true;
}

// One line of exactly iNumCols clean cells.
template <typename Row>
bool ReadCleanRow(std::string_view iLine, unsigned int iNumCols, Row& oRow) {
  oRow.resize(iNumCols);
  for (unsigned int j = 0; j + 1 < iNumCols; ++j) {
    std::string_view theCell;
    if (!Split(iLine, '\t', theCell) || !ReadCell(theCell, oRow[j])) return false;
  }
  return ReadCell(iLine, oRow[iNumCols - 1]);
}

// Rows up to the end of the text or the first empty line; false when the
// text is not clean or holds no row.
template <typename Row>
bool ReadCleanRows(std::string_view iText, unsigned int iNumCols, std::vector<Row>& oTable) {
  if (iText.find('\r') != std::string_view::npos) return false;
  while (!iText.empty() && iText.front() != '\n') {
    std::string_view theLine;
    if (!Split(iText, '\n', theLine)) {
      theLine = iText;
      iText = {};
    }
    Row theRow;
    if (!ReadCleanRow(theLine, iNumCols, theRow)) return false;
    oTable.push_back(std::move(theRow));
  }
  return !oTable.empty();
}

}  // namespace

bool TessarinModel::ReadCleanTable(const std::string& iText, unsigned int iNumCols, bool iIsDiploid) {
  if (iIsDiploid) {
    mDiploData = std::make_unique<DiploTable>();
    if (ReadCleanRows(iText, iNumCols, *mDiploData)) return true;
    mDiploData.reset();
  } else {
    mHaploData = std::make_unique<HaploTable>();
    if (ReadCleanRows(iText, iNumCols, *mHaploData)) return true;
    mHaploData.reset();
  }
  return false;
}
