// The pairwise file's statistic of two loci: rBarD restricted to loci i and
// j, the correlation over pairs of isolates between their distances at the
// two loci, from the sums over pairs of isolates of d_i + d_j and of its
// square. One definition for every computation that writes the file (the
// text table's, plain and fast, and the packed store's).
#pragma once

#include <cmath>
#include <cstddef>
#include <ostream>
#include <utility>
#include <vector>

#include "data/StatFormat.h"

// Writes the cell of one pair of loci and a tab: "N/A" when either locus has
// no variation in distance, else the statistic from iSums(), which returns
// {Σ(d_i + d_j), Σ(d_i + d_j)²} over the iNumPairsIso pairs of isolates and
// is called only then. For the observed data the value is kept in ioRVal;
// for a replicate, returns whether the value reaches the observed one.
template <typename Sums>
bool WritePairwiseCell(std::ostream& oStream, double iVarI, double iVarJ, double iNumPairsIso, Sums iSums,
                       double& ioRVal, bool iIsObserved) {
  if (iVarI == 0.0 || iVarJ == 0.0) {
    oStream << "N/A\t";
    return false;
  }
  const std::pair<double, double> theSums = iSums();
  const double theSum = theSums.first;
  const double theVar = (theSums.second - (theSum / iNumPairsIso) * theSum) / iNumPairsIso;
  const double r = (theVar - (iVarI + iVarJ)) / (2.0 * std::sqrt(iVarI * iVarJ));
  if (iIsObserved) ioRVal = r;
  WriteStat(oStream, r);
  oStream << "\t";
  return !iIsObserved && r >= ioRVal;
}

// Per pair of loci j < k in file order: whether its P value is defined (both
// loci vary in distance and the observed value is a number).
inline std::vector<char> PairsWithPValues(const std::vector<double>& iVarDist, const std::vector<double>& iRVals) {
  std::vector<char> theDefined;
  theDefined.reserve(iRVals.size());
  for (std::size_t j = 0; j + 1 < iVarDist.size(); ++j) {
    for (std::size_t k = j + 1; k < iVarDist.size(); ++k) {
      const std::size_t p = theDefined.size();
      theDefined.push_back(iVarDist[j] != 0.0 && iVarDist[k] != 0.0 && std::isfinite(iRVals[p]) ? 1 : 0);
    }
  }
  return theDefined;
}
