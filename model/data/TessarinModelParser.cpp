// Reading a tab-delimited genotype data file into the model: the first line
// fixes the number of loci and the ploidy, then every line up to the end of
// the file or the first empty line is one isolate.
#include <algorithm>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Assert.h"
#include "Error.h"
#include "StreamScanner.h"
#include "StringUtils.h"
#include "data/TessarinModel.h"

namespace {

const char* const kIllegalAllele = "illegal allele";
const char* const kMissingColumnDelimiter = "missing column delimiter";
const char* const kMissingAlleleSeparator = "missing allele seperator";
const char kLineEnd = '\0';  // ReadAllele: the allele runs to the end of the line

bool IsAlleleChar(char iChar) {
  // Classify as unsigned: bytes from 128 up are never allele characters.
  const auto theByte = static_cast<unsigned char>(iChar);
  return (theByte >= '0' && theByte <= '9') || (theByte >= 'A' && theByte <= 'Z') || (theByte >= 'a' && theByte <= 'z');
}

bool IsAlleleText(const std::string& iAlleleStr) {
  return TessarinModel::IsMissing(iAlleleStr) || std::all_of(iAlleleStr.begin(), iAlleleStr.end(), IsAlleleChar);
}

// The text with every carriage return + line feed pair turned into one line
// feed; a lone carriage return stays.
std::string ConvertLineEnds(std::string_view iRaw) {
  std::string theText;
  theText.reserve(iRaw.size());
  for (std::string::size_type i = 0; i < iRaw.size(); ++i) {
    if (iRaw[i] == '\r' && i + 1 < iRaw.size() && iRaw[i + 1] == '\n') continue;
    theText += iRaw[i];
  }
  return theText;
}

// True when the scanner stands at the start of a row: the data end at the
// end of the text and at an empty line.
bool IsAtRow(yarl::StreamScanner& ioScanner) {
  char theChar;
  if (!ioScanner || !ioScanner.ReadChar(theChar) || theChar == '\r' || theChar == '\n') return false;
  ioScanner.UnreadChar(theChar);
  return true;
}

// Consumes the delimiter that must follow a cell.
void ExpectDelimiter(yarl::StreamScanner& ioScanner, char iDelimiter, const char* iDesc) {
  char theChar;
  if (!ioScanner.ReadChar(theChar) || theChar != iDelimiter) {
    throw yarl::ParseError(static_cast<long>(ioScanner.GetLineIndex()), iDesc);
  }
}

// Reads one allele, trimmed and checked: up to the next iDelimiter, which
// stays unread, or with kLineEnd the rest of the line and its line end, so
// that an error then lies on the line before the current one.
std::string ReadAllele(yarl::StreamScanner& ioScanner, char iDelimiter) {
  std::string theToken;
  long theLineOffset = 0;
  if (iDelimiter == kLineEnd) {
    ioScanner.ReadLine(theToken, false);
    theLineOffset = -1;
  } else {
    const char theDelimiters[] = {iDelimiter, '\0'};
    ioScanner.ReadUntil(theToken, theDelimiters, false);
  }
  yarl::eraseFlankingSpace(theToken);
  if (!IsAlleleText(theToken)) {
    throw yarl::ParseError(static_cast<long>(ioScanner.GetLineIndex()) + theLineOffset, kIllegalAllele);
  }
  return theToken;
}

// Appends one row of iNumCols cells per line to ioTable until the data end.
// iReadCell(isLast) reads one cell up to its delimiter; a tab must follow
// every cell but the last, which runs to the end of the line.
template <typename Row, typename CellReader>
void ReadRows(yarl::StreamScanner& ioScanner, unsigned int iNumCols, std::vector<Row>& ioTable, CellReader iReadCell) {
  while (IsAtRow(ioScanner)) {
    Row theRow;
    theRow.reserve(iNumCols);
    for (unsigned int j = 0; j < iNumCols; ++j) {
      const bool isLast = j + 1 == iNumCols;
      theRow.push_back(iReadCell(isLast));
      if (!isLast) ExpectDelimiter(ioScanner, '\t', kMissingColumnDelimiter);
    }
    ioTable.push_back(std::move(theRow));
  }
}

}  // namespace

bool TessarinModel::IsValidAllele(const std::string& iAlleleStr) { return IsAlleleText(iAlleleStr); }

void TessarinModel::ParseInput(std::istream& ioInputFile, const char* iDataFileName) {
  const std::string theRaw{std::istreambuf_iterator<char>(ioInputFile), std::istreambuf_iterator<char>()};
  ParseText(theRaw, iDataFileName);
}

void TessarinModel::ParseText(std::string_view iText, const char* iDataFileName) {
  YARL_ASSERT(mPloidy == kPloidy_None);
  const std::string theConverted = ConvertLineEnds(iText);
  if (theConverted.empty()) throw yarl::ParseError("the data file is empty", iDataFileName);
  std::istringstream theText(theConverted);
  yarl::StreamScanner theScanner(theText);
  theScanner.SetComments("", "");

  // The first line fixes the number of loci and the ploidy.
  std::string theFirstLine;
  theScanner.ReadLine(theFirstLine, false);
  theScanner.Rewind();
  const auto theNumSlashes = static_cast<unsigned int>(std::count(theFirstLine.begin(), theFirstLine.end(), '/'));
  std::vector<std::string> theFields;
  yarl::split(theFirstLine, std::back_inserter(theFields), '\t');
  const std::size_t theNumFields = theFields.size();
  while (!theFields.empty() && theFields.back().empty()) theFields.pop_back();
  const auto theNumCols = static_cast<unsigned int>(theFields.size());

  if (theNumCols == 0) throw yarl::ParseError("the first line of the data file holds no data", iDataFileName);
  if (theNumFields != theNumCols) Console() << "Warning: there are empty columns in the input data." << std::endl;

  // Clean data are read straight from the text unless the plain reading is asked for.
  const bool isDiploid = theNumSlashes != 0 && theNumSlashes == theNumCols;
  if ((theNumSlashes == 0 || isDiploid) && !mUseReference && ReadCleanTable(theConverted, theNumCols, isDiploid)) {
    mPloidy = isDiploid ? kPloidy_Diploid : kPloidy_Haploid;
  } else if (theNumSlashes == 0) {
    ParseHaploidInput(theScanner, theNumCols);
  } else if (theNumSlashes != theNumCols) {
    throw yarl::ParseError(kMissingColumnDelimiter, iDataFileName);
  } else {
    ParseDiploidInput(theScanner, theNumCols);
  }

  // A first line with data always yields its row, or an error.
  YARL_ASSERT(GetNumRows() > 0);
  BackupOriginal();
  DetermineDimensions();
  mDataName = iDataFileName;
}

void TessarinModel::ParseHaploidInput(yarl::StreamScanner& iScanner, unsigned int iNumCols) {
  mPloidy = kPloidy_Haploid;
  mHaploData = std::make_unique<HaploTable>();
  ReadRows(iScanner, iNumCols, *mHaploData,
           [&iScanner](bool isLast) { return ReadAllele(iScanner, isLast ? kLineEnd : '\t'); });
}

void TessarinModel::ParseDiploidInput(yarl::StreamScanner& iScanner, unsigned int iNumCols) {
  mPloidy = kPloidy_Diploid;
  mDiploData = std::make_unique<DiploTable>();
  ReadRows(iScanner, iNumCols, *mDiploData, [&iScanner](bool isLast) {
    tAllelePair theCell;
    theCell.alleleA = ReadAllele(iScanner, '/');
    ExpectDelimiter(iScanner, '/', kMissingAlleleSeparator);
    theCell.alleleB = ReadAllele(iScanner, isLast ? kLineEnd : '\t');
    return theCell;
  });
}
