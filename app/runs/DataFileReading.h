// Reading a data file into a new dataset, for both front ends.
#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "formats/DataFormats.h"
#include "data/TessarinModel.h"

// Reads the data file iPath into a new model that writes its console
// messages (warnings) to ioConsole. Throws FileOpenError when the file cannot
// be opened (a folder included), FileIOError when it cannot be read, and the
// parser's errors for bad data.
// The file is read in iFormat, else in the format its name's extension
// names, else in the format its content shows; a file in a
// foreign format brings its populations, which are set in the model, and
// what was imported is put in *oImport when given (else it is left empty).
std::unique_ptr<TessarinModel> ReadDataFile(const std::string& iPath, std::ostream& ioConsole,
                                            std::optional<ImportedData>* oImport = nullptr,
                                            std::optional<DataFormat> iFormat = std::nullopt);

// "haploid, 8 loci, 40 isolates": what the load line says of the dataset.
std::string DescribeDataset(const TessarinModel& iModel);
