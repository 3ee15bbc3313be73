// Reading a GenAlEx data sheet saved as comma- or tab-separated text.
//
//   3,6,2,4,2            loci, samples, populations, then each population's size
//   title,,,North,South  a title, two empty cells, the population names
//   Sample,Pop,L1,L2,L3  column names: sample, population, one per locus
//   s1,North,120,88,0    (diploid: two columns per locus, the second unnamed)
//
// Cells may be quoted as spreadsheets write them; short lines may end in
// empty cells, and cells after the loci (such as coordinates) are ignored, as
// are regions after the population sizes and names, except to tell the
// region of each population: the number of regions and their sizes (in
// populations, or in samples of consecutive populations) after the
// population sizes, their names after the population names; regions that do
// not fit are left out. In codominant data 0
// marks a missing allele; in presence/absence data (haploid, every allele 0
// or 1) -1 marks a missing one.
#include <algorithm>
#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "formats/DataFormats.h"
#include "formats/FormatReading.h"

namespace {

constexpr DataFormat kFormat = DataFormat::kGenalex;

// The cells of one line, unquoted and trimmed. A quoted cell may hold the
// separator, and "" stands for one quote inside it; tabs inside a cell, which
// would break the tab-separated files the program writes, become spaces.
std::vector<std::string> SplitCells(const NumberedLine& iLine, char iSeparator) {
  std::vector<std::string> theCells;
  const std::string_view theText = iLine.mText;
  std::size_t i = 0;
  while (true) {
    std::string theCell;
    while (i < theText.size() && theText[i] == ' ') ++i;
    if (i < theText.size() && theText[i] == '"') {
      ++i;
      while (true) {
        if (i >= theText.size()) ThrowExpected(kFormat, iLine.mNumber, "a closing quote in the quoted cell");
        if (theText[i] == '"') {
          if (i + 1 < theText.size() && theText[i + 1] == '"') {
            theCell += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        theCell += theText[i++];
      }
    }
    while (i < theText.size() && theText[i] != iSeparator) theCell += theText[i++];
    std::replace(theCell.begin(), theCell.end(), '\t', ' ');
    theCells.emplace_back(TrimSpace(theCell));
    if (i >= theText.size()) return theCells;
    ++i;
  }
}

// The cell at iIndex, or an empty one past the end of a short line.
const std::string& CellAt(const std::vector<std::string>& iCells, std::size_t iIndex) {
  static const std::string kEmpty;
  return iIndex < iCells.size() ? iCells[iIndex] : kEmpty;
}

// The first line: the counts, and each population's size.
struct Header {
  long mNumLoci = 0;
  long mNumSamples = 0;
  std::vector<long> mPopSizes;
};

Header ReadHeader(const NumberedLine& iLine, const std::vector<std::string>& iCells) {
  Header theHeader;
  long theNumPops = 0;
  if (!ReadCount(CellAt(iCells, 0), theHeader.mNumLoci) || !ReadCount(CellAt(iCells, 1), theHeader.mNumSamples) ||
      !ReadCount(CellAt(iCells, 2), theNumPops) || theHeader.mNumLoci < 1 || theHeader.mNumSamples < 1 ||
      theNumPops < 1) {
    ThrowExpected(kFormat, iLine.mNumber,
                  "the number of loci, the number of samples and the number of populations (whole numbers from 1) "
                  "in the first three cells");
  }
  for (long p = 0; p < theNumPops; ++p) {
    long theSize = 0;
    if (!ReadCount(CellAt(iCells, static_cast<std::size_t>(3 + p)), theSize) || theSize < 1) {
      ThrowExpected(kFormat, iLine.mNumber,
                    std::to_string(theNumPops) + " population sizes (whole numbers from 1) from the fourth cell on");
    }
    theHeader.mPopSizes.push_back(theSize);
  }
  return theHeader;
}

// The second line: the population names from the fourth cell on.
std::vector<std::string> ReadPopNames(const NumberedLine& iLine, const std::vector<std::string>& iCells,
                                      std::size_t iNumPops) {
  std::vector<std::string> theNames;
  std::set<std::string> theSeen;
  for (std::size_t p = 0; p < iNumPops; ++p) {
    const std::string& theName = CellAt(iCells, 3 + p);
    if (theName.empty()) {
      ThrowExpected(kFormat, iLine.mNumber, std::to_string(iNumPops) + " population names from the fourth cell on");
    }
    if (!theSeen.insert(theName).second) {
      ThrowExpected(kFormat, iLine.mNumber,
                    "a different name for each population, found " + Quoted(theName) + " twice");
    }
    theNames.push_back(theName);
  }
  return theNames;
}

// The third line: the loci's names, one column each in haploid data, a named
// and an unnamed column each in diploid data. A single locus followed by an
// empty column is diploid when the first sample has an allele there.
bool ReadPloidyFromNames(const NumberedLine& iLine, const std::vector<std::string>& iCells, long iNumLoci,
                         const std::vector<std::string>& iFirstRow) {
  const auto theNumLoci = static_cast<std::size_t>(iNumLoci);
  const bool isDiploid =
      !CellAt(iCells, 2).empty() && CellAt(iCells, 3).empty() && (theNumLoci > 1 || !CellAt(iFirstRow, 3).empty());
  for (std::size_t k = 0; k < theNumLoci; ++k) {
    const bool isNamed = isDiploid ? !CellAt(iCells, 2 + 2 * k).empty() && CellAt(iCells, 3 + 2 * k).empty()
                                   : !CellAt(iCells, 2 + k).empty();
    if (!isNamed) {
      ThrowExpected(kFormat, iLine.mNumber,
                    "the column names: sample, population, then " + std::to_string(iNumLoci) +
                        " locus names (in diploid data each followed by an empty column)");
    }
  }
  return isDiploid;
}

// Presence/absence data: haploid, and every allele 0, 1 or -1 (missing).
bool IsPresenceAbsence(const std::vector<std::vector<std::string>>& iRows, std::size_t iNumAlleles) {
  for (const auto& theCells : iRows) {
    for (std::size_t k = 0; k < iNumAlleles; ++k) {
      const std::string& theAllele = CellAt(theCells, 2 + k);
      if (theAllele != "0" && theAllele != "1" && theAllele != "-1") return false;
    }
  }
  return true;
}

// The region of each population in header order, or none when the cells
// after the population sizes and names do not describe regions.
std::vector<std::string> ReadRegions(const std::vector<std::string>& iCounts, const std::vector<std::string>& iTitles,
                                     const Header& iHeader) {
  const std::size_t theNumPops = iHeader.mPopSizes.size();
  // Empty cells may part the regions from the population sizes.
  std::size_t theFirst = 3 + theNumPops;
  while (theFirst < iCounts.size() && iCounts[theFirst].empty()) ++theFirst;
  long theNumRegions = 0;
  if (!ReadCount(CellAt(iCounts, theFirst), theNumRegions) || theNumRegions < 1 ||
      theNumRegions > static_cast<long>(theNumPops)) {
    return {};
  }
  std::vector<long> theSizes;
  long theSum = 0;
  for (long g = 0; g < theNumRegions; ++g) {
    long theSize = 0;
    if (!ReadCount(CellAt(iCounts, theFirst + 1 + static_cast<std::size_t>(g)), theSize) || theSize < 1) return {};
    theSizes.push_back(theSize);
    theSum += theSize;
  }
  std::vector<std::string> theNames;
  for (std::size_t c = 3 + theNumPops; c < iTitles.size() && theNames.size() < theSizes.size(); ++c) {
    if (!iTitles[c].empty()) theNames.push_back(iTitles[c]);
  }
  if (theNames.size() != theSizes.size()) return {};
  const bool isInSamples = theSum != static_cast<long>(theNumPops);
  if (isInSamples && theSum != iHeader.mNumSamples) return {};
  std::vector<std::string> theRegionOfPop;
  std::size_t p = 0;
  for (std::size_t g = 0; g < theSizes.size(); ++g) {
    for (long theLeft = theSizes[g]; theLeft > 0; ++p) {
      if (p >= theNumPops) return {};
      theLeft -= isInSamples ? iHeader.mPopSizes[p] : 1;
      if (theLeft < 0) return {};
      theRegionOfPop.push_back(theNames[g]);
    }
  }
  return theRegionOfPop;
}

}  // namespace

ImportedData ReadGenalex(std::string_view iText) {
  std::vector<NumberedLine> theLines = SplitLines(iText);
  // Trailing lines without content (blank, or only separators) are no samples.
  const auto isEmptyRow = [](const NumberedLine& iLine) {
    return iLine.mText.find_first_not_of(" \t,") == std::string_view::npos;
  };
  while (!theLines.empty() && isEmptyRow(theLines.back())) theLines.pop_back();
  if (theLines.size() < 4) {
    ThrowExpected(kFormat, static_cast<long>(theLines.size()) + 1,
                  theLines.size() < 3 ? "three header lines: the counts, the population names and the column names"
                                      : "one row per sample after the three header lines");
  }
  const char theSeparator = theLines[0].mText.find(',') != std::string_view::npos ? ',' : '\t';

  const Header theHeader = ReadHeader(theLines[0], SplitCells(theLines[0], theSeparator));
  const std::vector<std::string> thePopNames =
      ReadPopNames(theLines[1], SplitCells(theLines[1], theSeparator), theHeader.mPopSizes.size());

  std::vector<std::vector<std::string>> theRowCells;
  for (std::size_t i = 3; i < theLines.size(); ++i) theRowCells.push_back(SplitCells(theLines[i], theSeparator));
  const bool isDiploid =
      ReadPloidyFromNames(theLines[2], SplitCells(theLines[2], theSeparator), theHeader.mNumLoci, theRowCells[0]);
  const auto theNumAlleles = static_cast<std::size_t>(theHeader.mNumLoci) * (isDiploid ? 2 : 1);
  const bool isBinary = !isDiploid && IsPresenceAbsence(theRowCells, theNumAlleles);

  std::vector<ImportedRow> theRows;
  std::vector<long> theCounts(thePopNames.size(), 0);
  for (std::size_t i = 0; i < theRowCells.size(); ++i) {
    const std::vector<std::string>& theCells = theRowCells[i];
    const long theLineNumber = theLines[i + 3].mNumber;
    ImportedRow theRow;
    theRow.mName = CellAt(theCells, 0);
    theRow.mPopulation = CellAt(theCells, 1);
    const auto thePop = std::find(thePopNames.begin(), thePopNames.end(), theRow.mPopulation);
    if (thePop == thePopNames.end()) {
      ThrowExpected(kFormat, theLineNumber,
                    "in the second cell one of the population names of line 2, found " + Quoted(theRow.mPopulation));
    }
    ++theCounts[static_cast<std::size_t>(thePop - thePopNames.begin())];
    for (std::size_t k = 0; k < theNumAlleles; ++k) {
      const std::string& theAllele = CellAt(theCells, 2 + k);
      if (isBinary) {
        theRow.mAlleles.push_back(theAllele == "-1" ? "?" : theAllele);
      } else if (!IsAlleleWord(theAllele)) {
        ThrowExpected(kFormat, theLineNumber,
                      "an allele (letters and digits, 0 for missing) in cell " + std::to_string(3 + k) + ", found " +
                          (theAllele.empty() ? "an empty cell" : Quoted(theAllele)));
      } else {
        theRow.mAlleles.push_back(IsDigits(theAllele) ? NumberedAllele(theAllele) : theAllele);
      }
    }
    theRows.push_back(std::move(theRow));
  }

  // The header's counts must agree with the rows.
  const long theRowCount = static_cast<long>(theRows.size());
  if (theRowCount != theHeader.mNumSamples) {
    ThrowExpected(kFormat, theLines[0].mNumber,
                  std::to_string(theHeader.mNumSamples) + " sample rows as the second cell says, found " +
                      std::to_string(theRowCount));
  }
  for (std::size_t p = 0; p < thePopNames.size(); ++p) {
    if (theCounts[p] != theHeader.mPopSizes[p]) {
      ThrowExpected(kFormat, theLines[0].mNumber,
                    std::to_string(theHeader.mPopSizes[p]) + " rows of population " + Quoted(thePopNames[p]) +
                        " as cell " + std::to_string(4 + p) + " says, found " + std::to_string(theCounts[p]));
    }
  }
  ImportedData theImport = AssembleImport(kFormat, isDiploid, theRows);
  const std::vector<std::string> theRegions =
      ReadRegions(SplitCells(theLines[0], theSeparator), SplitCells(theLines[1], theSeparator), theHeader);
  if (!theRegions.empty()) {
    for (const std::string& thePop : theImport.mPopNames) {
      const auto theIndex = std::find(thePopNames.begin(), thePopNames.end(), thePop) - thePopNames.begin();
      theImport.mRegionOfPop.push_back(theRegions[static_cast<std::size_t>(theIndex)]);
    }
  }
  return theImport;
}
