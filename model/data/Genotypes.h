// Basic genotype types shared by the dataset model and the analyses.
#pragma once

#include <string>
#include <vector>

enum ploidy_t { kPloidy_None = 0, kPloidy_Haploid = 1, kPloidy_Diploid = 2 };
enum missing_t { kMissing_Fixed = 0, kMissing_Free = 1 };
enum distance_t { kDistance_Strict = 0, kDistance_Relaxed = 1 };

// An allele is missing exactly when its whole text is one of these.
extern const char* const kSymbol_Unknown;  // "?"
extern const char* const kSymbol_Gap;      // "-"

// One diploid cell: two alleles and the diplotype symbol that the last
// diplotype translation gave it (0 until then). Copies carry all three.
struct tAllelePair {
  std::string alleleA;
  std::string alleleB;
  char transNumDTypes = 0;
};

using HaploRow = std::vector<std::string>;
using DiploRow = std::vector<tAllelePair>;
using HaploTable = std::vector<HaploRow>;  // rows are isolates, cells loci
using DiploTable = std::vector<DiploRow>;
