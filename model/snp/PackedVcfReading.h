// A VCF or BCF file read straight into the packed store, site by site, with
// the samples optionally kept and reordered (a population map's grouping).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "formats/VcfReader.h"
#include "snp/PackedGenotypes.h"

// Reads the file at iPath. iChooseRows, when given, is told the samples'
// names once and returns the samples to keep in their new order (row i of
// the store is sample result[i]); empty: every sample in file order. Throws
// what the reader throws (yarl::ParseError naming the chromosome and
// position) and what iChooseRows throws; nothing half-read is returned.
// What the reader notes of the content goes to *oNotes when given; the
// names of the file's samples, in file order, to *oNames when given.
PackedGenotypes ReadPackedVcf(
    const std::string& iPath,
    const std::function<std::vector<std::size_t>(const std::vector<std::string>&)>& iChooseRows = nullptr,
    VcfNotes* oNotes = nullptr, std::vector<std::string>* oNames = nullptr);
