// Loading a data file of any format into a fresh model: the format given or
// the one the content shows; a foreign file is read into the program's own
// tab format, which builds the dataset, and its populations are then set as
// if typed. Both front ends load data files through this.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "formats/DataFormats.h"

class TessarinModel;

// Reads iText into ioModel, which must be fresh. For a foreign format it
// returns what was imported (populations, names) after setting the model's
// populations from it; for the program's own format nothing. Throws a
// yarl::ParseError on bad data, and the model must then be discarded.
std::optional<ImportedData> LoadDataText(TessarinModel& ioModel, std::string_view iText, const char* iDataName,
                                         std::optional<DataFormat> iFormat = std::nullopt);

// Builds ioModel, which must be fresh, from imported data and sets its
// populations. Throws a yarl::ParseError on bad data.
void LoadImport(TessarinModel& ioModel, const ImportedData& iData, const char* iDataName);

// The line a session prints after loading a foreign file, without its line
// end: "Read as GenAlEx: 3 populations", and ", rows of each population
// brought together" where rows were moved.
std::string DescribeImport(const ImportedData& iData);
