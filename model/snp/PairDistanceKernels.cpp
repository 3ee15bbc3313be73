/*
 * Compares two cells allele by allele, any negative code counting as missing.
 */
#include "snp/PairDistanceKernels.h"

int PlainCellDistance(int iPloidy, int a1, int a2, int b1, int b2) {
  const auto isMissing = [](int x) { return x < 0; };
  if (iPloidy == 1) return (a1 != b1 && !isMissing(a1) && !isMissing(b1)) ? 1 : 0;
  const auto matches = [&](int x, int y) { return isMissing(x) || isMissing(y) || x == y; };
  // Allele order is ignored: 0/1 against 1/0 gives 0.
  if ((matches(a1, b1) && matches(a2, b2)) || (matches(a1, b2) && matches(a2, b1))) return 0;
  const bool isAnyMissing = isMissing(a1) || isMissing(a2) || isMissing(b1) || isMissing(b2);
  // 0/? against 1/1 gives 1, not 2.
  if (!isAnyMissing && a1 != b1 && a1 != b2 && a2 != b1 && a2 != b2) return 2;
  return 1;
}
