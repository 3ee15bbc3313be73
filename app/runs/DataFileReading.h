// Reading a data file into a new dataset, for both front ends.
#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "formats/DataFormats.h"
#include "data/TessarinModel.h"

// What a data file holds before it becomes a dataset: the text of a file in
// the program's own format, or what was imported from a foreign one.
struct DataFileContent {
  std::string mText;                     // the program's own format only
  std::optional<ImportedData> mImport;   // a foreign format
};

// Reads the data file iPath in iFormat, else in the format its name's
// extension names, else in the format its content shows (a VCF or BCF file
// by htslib, any other from its text). Throws FileOpenError
// when the file cannot be opened (a folder included), FileIOError when it
// cannot be read, and the readers' errors for bad data.
DataFileContent ReadDataFileContent(const std::string& iPath, std::optional<DataFormat> iFormat = std::nullopt);

// A new model of the content, named iPath, that writes its console messages
// (warnings) to ioConsole; the populations of imported data are set in it.
// Throws the parser's errors for bad data.
std::unique_ptr<TessarinModel> LoadDataFileContent(const DataFileContent& iContent, const std::string& iPath,
                                                   std::ostream& ioConsole);

// Both of the above: reads the data file iPath into a new model. What a
// foreign file imported is put in *oImport when given (else it is left empty).
std::unique_ptr<TessarinModel> ReadDataFile(const std::string& iPath, std::ostream& ioConsole,
                                            std::optional<ImportedData>* oImport = nullptr,
                                            std::optional<DataFormat> iFormat = std::nullopt);

// "haploid, 8 loci, 40 isolates": what the load line says of the dataset.
std::string DescribeDataset(const TessarinModel& iModel);
