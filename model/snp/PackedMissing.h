// Which isolates and which sites of the packed store hold a missing cell
// (one allele or both missing): the exclusions of missing data read them.
// Biallelic sites are scanned 64 a word, O(n L / 64); multi-allelic sites
// cell by cell through their classes.
#pragma once

#include <vector>

#include "snp/PackedGenotypes.h"

// Per isolate: 1 when any of its cells is missing.
std::vector<char> PackedRowsWithMissing(const PackedGenotypes& iData);
// Per site: 1 when any isolate's cell there is missing.
std::vector<char> PackedSitesWithMissing(const PackedGenotypes& iData);
