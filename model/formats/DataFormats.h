// The data file formats the program reads besides its own tab-delimited one:
// GenAlEx (comma- or tab-separated), Genepop and FSTAT, each of which names
// the population of every isolate, and VCF/BCF (read from the file, not its
// text: it may be compressed or binary). A reader turns the text of such a file into an
// ImportedData value: the genotype table written in the program's own format,
// so that the one tab-format parser builds every dataset, and the populations
// and names the file gave. Which format a file is read in is decided once,
// by DataFileFormat (formats/DataFileFormat.h): BCF and compressed content
// by the content, plain text by its extension, else by the content; when in
// doubt a text is the program's own format.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class DataFormat { kTessarin, kGenalex, kGenepop, kFstat, kVcf };
inline constexpr DataFormat kDataFormats[] = {DataFormat::kTessarin, DataFormat::kGenalex, DataFormat::kGenepop,
                                              DataFormat::kFstat, DataFormat::kVcf};

// The format's name as users know it ("GenAlEx"), and the word that chooses
// it on the command line ("genalex").
const char* FormatName(DataFormat iFormat);
const char* FormatKeyword(DataFormat iFormat);
std::optional<DataFormat> FormatFromKeyword(std::string_view iKeyword);

// The format the text is written in, judged from its content (never kVcf:
// DataFileFormat judges a file).
DataFormat DetectFormat(std::string_view iText);

// The format the extension of a file's name names, case ignored (".gen" and
// ".genepop" Genepop, ".csv" GenAlEx, ".dat" and ".fstat" FSTAT, ".vcf",
// ".vcf.gz" and ".bcf" VCF); none for
// other names, whose content decides. Such a file is read in that format
// only, so a malformed one gets that format's error.
std::optional<DataFormat> FormatFromFileName(std::string_view iPath);

// A foreign data file brought into the program's own terms.
struct ImportedData {
  DataFormat mFormat = DataFormat::kTessarin;
  // The genotypes as a tab-format data file: one line per isolate, the rows
  // of each population together, populations in order of first appearance.
  std::string mTable;
  std::vector<int> mPopSizes;              // isolates per population, in table order; each >= 1
  bool mIsReordered = false;               // rows were moved to bring a population together
  std::vector<std::string> mIsolateNames;  // one per table row
  std::vector<std::string> mPopNames;      // one per population
  // The region of each population (GenAlEx's regional data), by name, in
  // the order of mPopNames; empty when the file names no regions.
  std::vector<std::string> mRegionOfPop;
  // What the reader noted of the file's content, a line each, for the user.
  std::vector<std::string> mNotes;
};

// Reads the text of a file in a foreign format (not kTessarin, not kVcf). Throws a
// yarl::ParseError naming the format, the line and what was expected.
ImportedData ImportData(std::string_view iText, DataFormat iFormat);

// One reader per format, each in its own source file.
ImportedData ReadGenalex(std::string_view iText);
ImportedData ReadGenepop(std::string_view iText);
ImportedData ReadFstat(std::string_view iText);
// A VCF or BCF file (plain or bgzip) at iPath: one row per sample, each
// cell's alleles the allele numbers (0 for REF, 1 for the first ALT, "?" for
// missing), one population "1". Throws as ReadVcf does.
ImportedData ImportVcfFile(const std::string& iPath);
