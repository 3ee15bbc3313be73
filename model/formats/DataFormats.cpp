// The table of formats, and detection by content. A foreign format is
// recognised only by a structure that no loadable tab-format file has, with
// one exception the formats force: a tab-separated GenAlEx sheet may also be
// a valid tab-format table, so GenAlEx is recognised by its whole header (the
// counts, the two empty cells before the population names, the column names).
#include "formats/DataFormats.h"

#include <cctype>
#include <cstddef>
#include <string>
#include <vector>

#include "Assert.h"
#include "formats/FormatReading.h"

namespace {

struct FormatEntry {
  DataFormat mFormat;
  const char* mName;
  const char* mKeyword;
  ImportedData (*mReader)(std::string_view);
};

const FormatEntry kFormats[] = {
    {DataFormat::kTessarin, "Tessarin", "tessarin", nullptr},
    {DataFormat::kGenalex, "GenAlEx", "genalex", ReadGenalex},
    {DataFormat::kGenepop, "Genepop", "genepop", ReadGenepop},
    {DataFormat::kFstat, "FSTAT", "fstat", ReadFstat},
    {DataFormat::kVcf, "VCF", "vcf", nullptr},
};

// Extensions that name a format, longest first so that the first suffix
// that matches is the one meant.
struct ExtensionEntry {
  std::string_view mSuffix;
  DataFormat mFormat;
};

const ExtensionEntry kExtensions[] = {
    {".genepop", DataFormat::kGenepop}, {".vcf.gz", DataFormat::kVcf}, {".fstat", DataFormat::kFstat},
    {".gen", DataFormat::kGenepop},     {".csv", DataFormat::kGenalex}, {".dat", DataFormat::kFstat},
    {".vcf", DataFormat::kVcf},         {".bcf", DataFormat::kVcf},
};

bool EndsWithIgnoringCase(std::string_view iText, std::string_view iSuffix) {
  if (iText.size() < iSuffix.size()) return false;
  const std::string_view theEnd = iText.substr(iText.size() - iSuffix.size());
  for (std::size_t i = 0; i < iSuffix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(theEnd[i])) != iSuffix[i]) return false;
  }
  return true;
}

const FormatEntry& EntryOf(DataFormat iFormat) {
  for (const FormatEntry& theEntry : kFormats) {
    if (theEntry.mFormat == iFormat) return theEntry;
  }
  YARL_ASSERT(false);
  return kFormats[0];
}

// The cells of a line for detection only: split at the separator, trimmed,
// surrounding quotes dropped.
std::vector<std::string_view> DetectionCells(std::string_view iLine, char iSeparator) {
  std::vector<std::string_view> theCells;
  while (true) {
    const auto theEnd = iLine.find(iSeparator);
    std::string_view theCell = TrimSpace(iLine.substr(0, theEnd));
    if (theCell.size() >= 2 && theCell.front() == '"' && theCell.back() == '"') {
      theCell = TrimSpace(theCell.substr(1, theCell.size() - 2));
    }
    theCells.push_back(theCell);
    if (theEnd == std::string_view::npos) return theCells;
    iLine.remove_prefix(theEnd + 1);
  }
}

std::string_view CellOrEmpty(const std::vector<std::string_view>& iCells, std::size_t iIndex) {
  return iIndex < iCells.size() ? iCells[iIndex] : std::string_view();
}

bool IsPositiveCount(std::string_view iCell) {
  long theValue = 0;
  return ReadCount(iCell, theValue) && theValue >= 1;
}

char GenalexSeparator(const std::vector<NumberedLine>& iLines) {
  return iLines[0].mText.find(',') != std::string_view::npos ? ',' : '\t';
}

// The whole GenAlEx header: counts and sizes (then regions or nothing) on
// line 1, two empty cells after the title on line 2, column names on line 3.
bool HasGenalexHeader(const std::vector<NumberedLine>& iLines) {
  if (iLines.size() < 4) return false;
  const char theSeparator = GenalexSeparator(iLines);
  const auto theCounts = DetectionCells(iLines[0].mText, theSeparator);
  long theNumPops = 0;
  if (theCounts.size() < 4 || !IsPositiveCount(theCounts[0]) || !IsPositiveCount(theCounts[1]) ||
      !ReadCount(theCounts[2], theNumPops) || theNumPops < 1 || theCounts.size() < 3 + std::size_t(theNumPops)) {
    return false;
  }
  for (std::size_t c = 3; c < theCounts.size(); ++c) {
    long theValue = 0;
    const bool isSize = c < 3 + std::size_t(theNumPops);
    if (isSize ? !IsPositiveCount(theCounts[c]) : !(theCounts[c].empty() || ReadCount(theCounts[c], theValue))) {
      return false;
    }
  }
  const auto theTitles = DetectionCells(iLines[1].mText, theSeparator);
  const auto theColumns = DetectionCells(iLines[2].mText, theSeparator);
  return CellOrEmpty(theTitles, 1).empty() && CellOrEmpty(theTitles, 2).empty() && !CellOrEmpty(theColumns, 2).empty();
}

// Comma-separated text opening with a whole number: no tab-format file (commas
// are no allele characters), so an ill-formed GenAlEx sheet gets its errors.
bool IsCommaSeparatedCounts(const std::vector<NumberedLine>& iLines) {
  if (iLines.empty() || GenalexSeparator(iLines) != ',') return false;
  long theValue = 0;
  return ReadCount(DetectionCells(iLines[0].mText, ',')[0], theValue);
}

// Title, locus names, Pop, then an individual with its comma, with no blank
// line on the way (a tab-format file would end its data there).
bool HasGenepopOpening(const std::vector<NumberedLine>& iLines) {
  for (std::size_t i = 1; i + 1 < iLines.size(); ++i) {
    if (IsBlank(iLines[i].mText)) return false;
    if (IsGenepopPopLine(iLines[i].mText)) {
      return i >= 2 && iLines[i + 1].mText.find(',') != std::string_view::npos;
    }
  }
  return false;
}

// Four whole numbers, then a locus name on a line of its own.
bool HasFstatOpening(const std::vector<NumberedLine>& iLines) {
  if (iLines.size() < 2) return false;
  const auto theWords = SplitWords(iLines[0].mText);
  long theValue = 0;
  for (const std::string_view theWord : theWords) {
    if (!ReadCount(theWord, theValue)) return false;
  }
  return theWords.size() == 4 && !IsBlank(iLines[1].mText) && iLines[1].mText.find('\t') == std::string_view::npos;
}

}  // namespace

const char* FormatName(DataFormat iFormat) { return EntryOf(iFormat).mName; }

const char* FormatKeyword(DataFormat iFormat) { return EntryOf(iFormat).mKeyword; }

std::optional<DataFormat> FormatFromKeyword(std::string_view iKeyword) {
  for (const FormatEntry& theEntry : kFormats) {
    if (iKeyword == theEntry.mKeyword) return theEntry.mFormat;
  }
  return std::nullopt;
}

DataFormat DetectFormat(std::string_view iText) {
  const std::vector<NumberedLine> theLines = SplitLines(iText);
  if (HasGenalexHeader(theLines)) return DataFormat::kGenalex;
  if (HasGenepopOpening(theLines)) return DataFormat::kGenepop;
  if (HasFstatOpening(theLines)) return DataFormat::kFstat;
  if (IsCommaSeparatedCounts(theLines)) return DataFormat::kGenalex;
  return DataFormat::kTessarin;
}

std::optional<DataFormat> FormatFromFileName(std::string_view iPath) {
  const auto theSlash = iPath.find_last_of('/');
  const std::string_view theName = theSlash == std::string_view::npos ? iPath : iPath.substr(theSlash + 1);
  for (const ExtensionEntry& theEntry : kExtensions) {
    // A name that is only the extension (".csv") is a hidden file's, not one of that format.
    if (theName.size() > theEntry.mSuffix.size() && EndsWithIgnoringCase(theName, theEntry.mSuffix)) {
      return theEntry.mFormat;
    }
  }
  return std::nullopt;
}

ImportedData ImportData(std::string_view iText, DataFormat iFormat) {
  const FormatEntry& theEntry = EntryOf(iFormat);
  YARL_ASSERT(theEntry.mReader != nullptr);
  return theEntry.mReader(iText);
}
