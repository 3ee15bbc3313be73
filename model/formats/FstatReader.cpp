// Reading an FSTAT data file (.dat).
//
//   2 3 14 2       populations, loci, highest allele number, digits per allele
//   Loc1           one locus name per line
//   Loc2
//   Loc3
//   1 0913 1010 0  a population number, then one genotype per locus
//   2 0909 0 1414
//
// A diploid genotype is both alleles' digits together (0913 is 9 and 13 with
// 2 digits per allele; leading zeros may be left out); a file whose every
// genotype has at most the digits of one allele is haploid. 0 is missing.
// Isolates are named by their row number in the file, populations by their
// number; blank lines are skipped.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "formats/DataFormats.h"
#include "formats/FormatReading.h"

namespace {

constexpr DataFormat kFormat = DataFormat::kFstat;
constexpr long kMaxDigitsPerAllele = 3;
const char* const kHeaderExpected =
    "four whole numbers: the number of populations, the number of loci, the highest allele number (all from 1) "
    "and the digits per allele";

struct Header {
  long mNumPops = 0;
  long mNumLoci = 0;
  long mMaxAllele = 0;
  long mDigits = 0;
};

Header ReadHeader(const NumberedLine& iLine) {
  const std::vector<std::string_view> theWords = SplitWords(iLine.mText);
  Header theHeader;
  if (theWords.size() != 4 || !ReadCount(theWords[0], theHeader.mNumPops) ||
      !ReadCount(theWords[1], theHeader.mNumLoci) || !ReadCount(theWords[2], theHeader.mMaxAllele) ||
      !ReadCount(theWords[3], theHeader.mDigits) || theHeader.mNumPops < 1 || theHeader.mNumLoci < 1 ||
      theHeader.mMaxAllele < 1) {
    ThrowExpected(kFormat, iLine.mNumber, kHeaderExpected);
  }
  if (theHeader.mDigits < 1 || theHeader.mDigits > kMaxDigitsPerAllele) {
    ThrowExpected(kFormat, iLine.mNumber, "1, 2 or 3 digits per allele, found " + std::string(theWords[3]));
  }
  return theHeader;
}

// One allele's digits: missing when 0, else within the header's bound.
std::string ReadAllele(std::string_view iDigits, const Header& iHeader, long iLineNumber) {
  long theValue = 0;
  ReadCount(iDigits, theValue);
  if (theValue > iHeader.mMaxAllele) {
    ThrowExpected(kFormat, iLineNumber,
                  "alleles up to the highest allele number " + std::to_string(iHeader.mMaxAllele) +
                      " of line 1, found " + std::to_string(theValue));
  }
  return NumberedAllele(iDigits);
}

}  // namespace

ImportedData ReadFstat(std::string_view iText) {
  std::vector<NumberedLine> theLines;
  for (const NumberedLine& theLine : SplitLines(iText)) {
    if (!IsBlank(theLine.mText)) theLines.push_back(theLine);
  }
  if (theLines.empty()) ThrowExpected(kFormat, 1, kHeaderExpected);
  const Header theHeader = ReadHeader(theLines[0]);
  const auto theNumLoci = static_cast<std::size_t>(theHeader.mNumLoci);
  const auto theDigits = static_cast<std::size_t>(theHeader.mDigits);
  if (theLines.size() < theNumLoci + 2) {
    const long theEndLine = theLines.back().mNumber + 1;
    ThrowExpected(kFormat, theEndLine,
                  theLines.size() < theNumLoci + 1
                      ? std::to_string(theNumLoci) + " locus names, one per line, after the first line"
                      : std::string("one row per individual after the locus names"));
  }

  // Every genotype checked first: a file whose genotypes all fit one allele is haploid.
  std::vector<std::vector<std::string_view>> theRowWords;
  bool isDiploid = false;
  for (std::size_t i = theNumLoci + 1; i < theLines.size(); ++i) {
    const NumberedLine& theLine = theLines[i];
    std::vector<std::string_view> theWords = SplitWords(theLine.mText);
    if (theWords.size() != theNumLoci + 1) {
      ThrowExpected(kFormat, theLine.mNumber,
                    "a population number and one genotype per locus (" + std::to_string(theNumLoci + 1) +
                        " numbers), found " + std::to_string(theWords.size()));
    }
    long thePop = 0;
    if (!ReadCount(theWords[0], thePop) || thePop < 1 || thePop > theHeader.mNumPops) {
      ThrowExpected(
          kFormat, theLine.mNumber,
          "a population number from 1 to " + std::to_string(theHeader.mNumPops) + ", found " + Quoted(theWords[0]));
    }
    for (std::size_t k = 1; k < theWords.size(); ++k) {
      if (!IsDigits(theWords[k]) || theWords[k].size() > 2 * theDigits) {
        ThrowExpected(kFormat, theLine.mNumber,
                      "a genotype of at most " + std::to_string(2 * theDigits) + " digits (" +
                          std::to_string(theDigits) + " per allele), found " + Quoted(theWords[k]));
      }
      if (theWords[k].size() > theDigits) isDiploid = true;
    }
    theRowWords.push_back(std::move(theWords));
  }

  std::vector<ImportedRow> theRows;
  for (std::size_t r = 0; r < theRowWords.size(); ++r) {
    const long theLineNumber = theLines[theNumLoci + 1 + r].mNumber;
    ImportedRow theRow;
    theRow.mName = std::to_string(r + 1);
    long thePop = 0;
    ReadCount(theRowWords[r][0], thePop);
    theRow.mPopulation = std::to_string(thePop);
    for (std::size_t k = 1; k < theRowWords[r].size(); ++k) {
      const std::string_view theWord = theRowWords[r][k];
      if (!isDiploid) {
        theRow.mAlleles.push_back(ReadAllele(theWord, theHeader, theLineNumber));
        continue;
      }
      // Leading zeros left out belong to the first allele.
      const std::string thePadded = std::string(2 * theDigits - theWord.size(), '0') + std::string(theWord);
      theRow.mAlleles.push_back(ReadAllele(std::string_view(thePadded).substr(0, theDigits), theHeader, theLineNumber));
      theRow.mAlleles.push_back(ReadAllele(std::string_view(thePadded).substr(theDigits), theHeader, theLineNumber));
    }
    theRows.push_back(std::move(theRow));
  }
  return AssembleImport(kFormat, isDiploid, theRows);
}
