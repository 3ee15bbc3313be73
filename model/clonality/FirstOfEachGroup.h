// The isolates clone correction keeps, whichever store holds the data: in
// each population, every isolate whose group (multilocus genotype or
// lineage) no earlier isolate of the same population has.
#pragma once

#include <vector>

#include "data/Partition.h"

struct KeptIsolates {
  std::vector<unsigned int> mRows;  // the rows kept, in order
  std::vector<int> mPopSizes;       // each population's rows kept; at least 1 each
};

KeptIsolates FirstOfEachGroup(const Partition& iPops, const std::vector<unsigned int>& iGroupOfRow);
