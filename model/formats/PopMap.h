// A population map: the text that names each sample's population, two
// whitespace-separated columns a line (sample, population), lines starting
// with # ignored, and the grouping it gives the rows of a dataset.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "formats/DataFormats.h"

struct PopMapEntry {
  std::string mSample;
  std::string mPopulation;
};

// The entries of a map in line order. Throws a yarl::ParseError
// ("population map, line 3: ...") for a line without exactly two columns,
// for a sample listed twice, and for a map that names no sample.
std::vector<PopMapEntry> ParsePopMap(std::string_view iText);

// The rows of a dataset grouped as a map says: populations in order of their
// first line in the map, each population's rows in the data's order.
struct PopMapGrouping {
  std::vector<std::size_t> mRows;  // the rows kept, in their new order
  std::vector<int> mPopSizes;
  std::vector<std::string> mPopNames;
  std::size_t mNumLeftOut = 0;  // rows whose sample the map does not name
};

// Groups rows named iSampleNames (one a row) by iEntries. Throws a
// yarl::ParseError naming the first sample of the map that no row has, or
// the first name two rows share when the map names it.
PopMapGrouping GroupByPopMap(const std::vector<PopMapEntry>& iEntries, const std::vector<std::string>& iSampleNames);

// The imported data with its rows grouped: the table's lines, the names and
// the populations follow the grouping.
ImportedData RegroupImport(const ImportedData& iData, const PopMapGrouping& iGrouping);
