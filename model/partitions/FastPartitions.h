// FastPartitions: the splits of the isolates that the partition test reports,
// found by a search with constraint propagation instead of a walk over every
// subset. A split is valid when at every locus at most one allele has copies
// in both groups (missing alleles count for neither). The result is what the
// full walk finds: every first group of 2 to n/2 isolates whose split is
// valid, ordered as the walk meets them (base-two order of the subset, row 0
// the lowest bit), so that a split into halves appears twice, once from each
// side.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class AlleleCodes;
class TessarinModel;

// The first groups of the valid splits of a haploid model's working data,
// each as its isolates in increasing order, in the walk's order.
std::vector<std::vector<int>> FindValidSplits(const TessarinModel& iModel);

// FindValidSplits of the model's working data as they are now, to be run
// later on any thread: the search keeps its own copy of what it needs.
std::function<std::vector<std::vector<int>>()> PrepareValidSplits(const TessarinModel& iModel);

// The cost of FindValidSplits on the same data, in placements of an isolate
// in a group (each costs a pass over the loci); a number above iLimit when
// the search would take more, found without going further.
std::uint64_t CountSplitSearchSteps(const TessarinModel& iModel, std::uint64_t iLimit);

// The same three on haploid data already coded (from any store).
std::vector<std::vector<int>> FindValidSplits(AlleleCodes iCodes);
std::function<std::vector<std::vector<int>>()> PrepareValidSplits(AlleleCodes iCodes);
std::uint64_t CountSplitSearchSteps(AlleleCodes iCodes, std::uint64_t iLimit);
