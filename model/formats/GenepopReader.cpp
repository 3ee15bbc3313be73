// Reading a Genepop file.
//
//   Two populations of a fungus      a title line
//   Loc1, Loc2                       locus names, comma-separated or one per line
//   Pop                              each population opens with Pop (any case)
//   a1, 0913 1010                    a name, a comma, one genotype per locus
//   Pop
//   b1, 0900 0000
//
// A genotype holds 2 or 3 digits per allele, one allele (haploid) or two
// (diploid), the same throughout the file; an allele of zeros is missing.
// Populations are named by their number; blank lines are skipped.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "formats/DataFormats.h"
#include "formats/FormatReading.h"

namespace {

constexpr DataFormat kFormat = DataFormat::kGenepop;

// The shape of a genotype, fixed by the first one of the file.
struct GenotypeShape {
  std::size_t mNumDigits = 0;  // digits of the whole genotype: 2, 3, 4 or 6
  std::size_t mPloidy = 0;
  long mLineNumber = 0;  // where the first genotype stands
};

// The ploidy and digits per allele of a genotype of iLength digits.
bool ShapeOfLength(std::size_t iLength, std::size_t& oPloidy) {
  switch (iLength) {
    case 2:
    case 3:
      oPloidy = 1;
      return true;
    case 4:
    case 6:
      oPloidy = 2;
      return true;
    default:
      return false;
  }
}

void ReadGenotype(std::string_view iWord, long iLineNumber, GenotypeShape& ioShape, ImportedRow& ioRow) {
  if (ioShape.mNumDigits == 0) {
    if (!IsDigits(iWord) || !ShapeOfLength(iWord.size(), ioShape.mPloidy)) {
      ThrowExpected(kFormat, iLineNumber,
                    "a genotype of 2 or 3 digits per allele (such as 09, 009, 0913 or 009013), found " + Quoted(iWord));
    }
    ioShape.mNumDigits = iWord.size();
    ioShape.mLineNumber = iLineNumber;
  } else if (!IsDigits(iWord) || iWord.size() != ioShape.mNumDigits) {
    ThrowExpected(kFormat, iLineNumber,
                  "a genotype of " + std::to_string(ioShape.mNumDigits) + " digits like the first one (line " +
                      std::to_string(ioShape.mLineNumber) + "), found " + Quoted(iWord));
  }
  const std::size_t theAlleleDigits = ioShape.mNumDigits / ioShape.mPloidy;
  for (std::size_t a = 0; a < ioShape.mPloidy; ++a) {
    ioRow.mAlleles.push_back(NumberedAllele(iWord.substr(a * theAlleleDigits, theAlleleDigits)));
  }
}

}  // namespace

bool IsGenepopPopLine(std::string_view iLine) {
  const std::string_view theWord = TrimSpace(iLine);
  return theWord.size() == 3 && (theWord[0] | 0x20) == 'p' && (theWord[1] | 0x20) == 'o' && (theWord[2] | 0x20) == 'p';
}

ImportedData ReadGenepop(std::string_view iText) {
  const std::vector<NumberedLine> theLines = SplitLines(iText);
  std::size_t i = 1;  // line 1 is the title

  // Locus names up to the first Pop line.
  std::size_t theNumLoci = 0;
  for (; i < theLines.size() && !IsGenepopPopLine(theLines[i].mText); ++i) {
    std::string_view theRest = theLines[i].mText;
    while (true) {
      const auto theComma = theRest.find(',');
      if (!IsBlank(theRest.substr(0, theComma))) ++theNumLoci;
      if (theComma == std::string_view::npos) break;
      theRest.remove_prefix(theComma + 1);
    }
  }
  const long theEndLine = theLines.empty() ? 1 : theLines.back().mNumber + 1;
  if (i >= theLines.size()) ThrowExpected(kFormat, theEndLine, "a line Pop before the first individual");
  if (theNumLoci == 0) ThrowExpected(kFormat, theLines[i].mNumber, "locus names between the title and the first Pop");

  std::vector<ImportedRow> theRows;
  GenotypeShape theShape;
  int theNumPops = 0;
  long thePopLine = 0;      // the line of the last Pop
  bool isPopEmpty = false;  // no individual since that Pop line
  for (; i < theLines.size(); ++i) {
    const NumberedLine& theLine = theLines[i];
    if (IsBlank(theLine.mText)) continue;
    if (IsGenepopPopLine(theLine.mText)) {
      if (isPopEmpty)
        ThrowExpected(kFormat, theLine.mNumber, "an individual after the Pop of line " + std::to_string(thePopLine));
      ++theNumPops;
      thePopLine = theLine.mNumber;
      isPopEmpty = true;
      continue;
    }
    const auto theComma = theLine.mText.find(',');
    if (theComma == std::string_view::npos) {
      ThrowExpected(kFormat, theLine.mNumber, "an individual: a name, a comma, then its genotypes");
    }
    ImportedRow theRow;
    theRow.mName = TrimSpace(theLine.mText.substr(0, theComma));
    theRow.mPopulation = std::to_string(theNumPops);
    const std::vector<std::string_view> theWords = SplitWords(theLine.mText.substr(theComma + 1));
    if (theWords.size() != theNumLoci) {
      ThrowExpected(kFormat, theLine.mNumber,
                    "one genotype per locus (" + std::to_string(theNumLoci) + ") after the comma, found " +
                        std::to_string(theWords.size()));
    }
    for (const std::string_view theWord : theWords) ReadGenotype(theWord, theLine.mNumber, theShape, theRow);
    theRows.push_back(std::move(theRow));
    isPopEmpty = false;
  }
  if (isPopEmpty)
    ThrowExpected(kFormat, theEndLine, "an individual after the Pop of line " + std::to_string(thePopLine));
  return AssembleImport(kFormat, theShape.mPloidy == 2, theRows);
}
