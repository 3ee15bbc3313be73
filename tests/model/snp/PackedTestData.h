// The packed store of a generated table, site by site as a variant file gives it.
#pragma once

#include <vector>

#include "snp/PackedGenotypes.h"
#include "snp/SnpTestData.h"

// Allele numbers as MakeSnpAlleles gives them, [r][k * ploidy + i].
inline PackedGenotypes PackRows(const std::vector<std::vector<int>>& iRows, int iPloidy) {
  const auto thePloidy = static_cast<std::size_t>(iPloidy);
  const std::size_t theNumSites = iRows.empty() ? 0 : iRows[0].size() / thePloidy;
  PackedGenotypes theData(iRows.size(), iPloidy);
  std::vector<int> theSite(iRows.size() * thePloidy);
  for (std::size_t k = 0; k < theNumSites; ++k) {
    for (std::size_t r = 0; r < iRows.size(); ++r) {
      for (std::size_t a = 0; a < thePloidy; ++a) theSite[r * thePloidy + a] = iRows[r][k * thePloidy + a];
    }
    theData.AddSite("1", static_cast<long long>(k) + 1, theSite);
  }
  return theData;
}

inline PackedGenotypes PackAlleles(const SnpTableShape& iShape) {
  return PackRows(MakeSnpAlleles(iShape), iShape.mPloidy);
}
