// Linkage disequilibrium of every pair of loci on its own: rBarD restricted
// to loci i and j, which is the correlation over pairs of isolates between
// the distances at the two loci. Writes one row of the pairwise file.
#include <ostream>
#include <utility>
#include <vector>

#include "Assert.h"
#include "data/TessarinModel.h"
#include "diversity/PairwiseCell.h"

// For the observed data the values are kept in oPairwiseRVals; for a
// replicate, oPVals counts the pairs whose value reaches the observed one.
void TessarinModel::CalcPairwiseStats(std::ostream& oOutStream, std::vector<double>& oPairwiseRVals,
                                      std::vector<double>& oPVals, bool iIsOriginalData) const {
  const unsigned int theNumRows = GetNumRows();
  const unsigned int theNumCols = GetNumCols();
  YARL_ASSERT(mVarDist.size() == theNumCols);
  YARL_ASSERT(oPairwiseRVals.size() == mNumPairsSites && oPVals.size() == mNumPairsSites);
  std::size_t thePair = 0;
  for (unsigned int i = 0; i + 1 < theNumCols; ++i) {
    for (unsigned int j = i + 1; j < theNumCols; ++j, ++thePair) {
      const auto theSums = [&] {
        double theSum = 0.0;
        double theSumSq = 0.0;
        for (unsigned int k = 1; k < theNumRows; ++k) {
          for (unsigned int m = 0; m < k; ++m) {
            const int d = LocusDistance(k, m, j) + LocusDistance(k, m, i);
            theSum += d;
            theSumSq += d * d;
          }
        }
        return std::pair(theSum, theSumSq);
      };
      if (WritePairwiseCell(oOutStream, mVarDist[i], mVarDist[j], static_cast<double>(mNumPairsIsolates), theSums,
                            oPairwiseRVals[thePair], iIsOriginalData)) {
        oPVals[thePair] += 1.0;
      }
    }
  }
  oOutStream << "\n";
}
