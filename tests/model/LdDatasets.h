// Tiny named genotype datasets for the distance and linkage disequilibrium
// tests, written as data file text: rows are isolates, tab-separated cells
// are loci.
#pragma once

// Two clones at two loci, the loci in perfect association.
//   1 1
//   1 1
//   2 2
//   2 2
inline constexpr const char* kTwoClones = "1\t1\n1\t1\n2\t2\n2\t2\n";

// Every combination of two alleles at two loci: no association, a cycle.
//   1 1
//   1 2
//   2 1
//   2 2
inline constexpr const char* kAllCombos = "1\t1\n1\t2\n2\t1\n2\t2\n";

// Three combinations forming a path: compatible.
//   1 1
//   1 2
//   2 2
inline constexpr const char* kPath = "1\t1\n1\t2\n2\t2\n";

// Missing data in both loci ("?" and "-" alike).
//   1 1
//   ? 1
//   2 2
//   2 -
inline constexpr const char* kWithMissing = "1\t1\n?\t1\n2\t2\n2\t-\n";

// Diploid, two loci; the last isolate is heterozygous at both.
//   1/1 1/1
//   1/2 2/2
//   2/2 1/2
//   1/2 1/2
inline constexpr const char* kDiploid = "1/1\t1/1\n1/2\t2/2\n2/2\t1/2\n1/2\t1/2\n";
