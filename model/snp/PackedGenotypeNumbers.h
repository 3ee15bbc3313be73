// The multilocus genotypes of the packed store: isolates identical at every
// locus share a genotype, a cell missing one or both alleles matching only
// such a cell, as the text table's clone correction compares its cells. O(n L / 64) to hash the rows, then
// each row compared in full with the earlier rows of its hash only.
#pragma once

#include <vector>

#include "snp/PackedGenotypes.h"

// The genotype of every row, numbered 0, 1, ... in order of first row.
std::vector<unsigned int> PackedGenotypeOfRows(const PackedGenotypes& iData);
