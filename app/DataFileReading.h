// Reading a data file into a new dataset, for both front ends.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>

#include "TessarinModel.h"

// Reads the data file iPath into a new model that writes its console
// messages (warnings) to ioConsole. Throws FileOpenError when the file cannot
// be opened (a folder included), FileIOError when it cannot be read, and the
// parser's errors for bad data.
std::unique_ptr<TessarinModel> ReadDataFile(const std::string& iPath, std::ostream& ioConsole);

// "haploid, 8 loci, 40 isolates": what the load line says of the dataset.
std::string DescribeDataset(const TessarinModel& iModel);
