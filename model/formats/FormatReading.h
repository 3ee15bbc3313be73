// Helpers shared by the readers of foreign data files: the text cut into
// numbered lines, the error that names the format and the line, the checks
// and normal form of allele texts, and the assembly of the rows read into an
// ImportedData value with each population's rows brought together.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/DataFormats.h"

// One line of a file and its number, counted from 1.
struct NumberedLine {
  long mNumber;
  std::string_view mText;
};

// The lines of a text, ended by line feeds, carriage return and line feed
// pairs, or lone carriage returns; a leading UTF-8 byte order mark is dropped.
std::vector<NumberedLine> SplitLines(std::string_view iText);

// Throws the yarl::ParseError "<Format> file, line <n>: expected <what>".
[[noreturn]] void ThrowExpected(DataFormat iFormat, long iLineNumber, const std::string& iWhat);

// The pieces of a line between white space (spaces and tabs).
std::vector<std::string_view> SplitWords(std::string_view iLine);

std::string_view TrimSpace(std::string_view iText);
bool IsBlank(std::string_view iText);
bool IsDigits(std::string_view iText);      // one or more digits 0-9
bool IsAlleleWord(std::string_view iText);  // one or more letters A-Z, a-z and digits

// A whole number of at most nine digits; false for anything else.
bool ReadCount(std::string_view iText, long& oValue);

// An allele of digits without its leading zeros ("009" gives "9"), so that
// files writing alleles with 2 or 3 digits give the same dataset; the
// missing symbol "?" for an allele that is all zeros.
std::string NumberedAllele(std::string_view iDigits);

// A Genepop line that opens a population: the word Pop in any case.
bool IsGenepopPopLine(std::string_view iLine);

// "text" in double quotes, as error messages quote what they found.
std::string Quoted(std::string_view iText);

// One isolate as a reader found it, in file order.
struct ImportedRow {
  std::string mName;
  std::string mPopulation;            // the population's name
  std::vector<std::string> mAlleles;  // loci x ploidy alleles, locus by locus; "?" when missing
};

// The ImportedData of rows read from a file: populations in order of their
// first row, each population's rows together in file order.
ImportedData AssembleImport(DataFormat iFormat, bool iIsDiploid, std::vector<ImportedRow>& ioRows);
