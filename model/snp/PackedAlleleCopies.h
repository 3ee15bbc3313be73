// Allele counts of the packed store over a run of consecutive rows (a
// population): the copies of each allele in the complete cells of every
// site, O(n L) for the biallelic sites by walking the set bits of each word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "snp/PackedGenotypes.h"

// Copies of alleles 0 and 1 in the complete cells of rows [iFirst, iEnd) at
// every biallelic site: [bit * 2 + allele], bit the site's IndexInKind.
std::vector<std::uint32_t> BiallelicCopies(const PackedGenotypes& iData, std::size_t iFirst, std::size_t iEnd);

// Copies of each allele in the complete cells of rows [iFirst, iEnd) at
// multi-allelic site m: [allele number], as long as its largest allele + 1.
std::vector<std::uint32_t> MultiAlleleCopies(const PackedGenotypes& iData, std::size_t m, std::size_t iFirst,
                                             std::size_t iEnd);
