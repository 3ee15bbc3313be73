// Randomisation of the working table for the randomisation tests. Within each
// population, every isolate in turn exchanges each linkage group's block of
// cells with a partner drawn from the whole population, itself included.
// Alleles never leave their locus or their population, and the loci of one
// linkage group travel together. The order of the draws is part of the
// behaviour: a seeded generator gives the same replicates every time.
#include <utility>

#include "data/TessarinModel.h"

void TessarinModel::ShuffleDataset() {
  for (int p = 0; p < mPops.GetNumParts(); ++p) {
    int theFirstIso = 0;
    int theLastIso = 0;
    mPops.GetBounds(p, theFirstIso, theLastIso);
    ShufflePop(theFirstIso, theLastIso);
  }
}

void TessarinModel::ShufflePop(int iFrom, int iTo) {
  // A lone isolate has nobody to exchange with, and costs no draw.
  if (iFrom == iTo) return;
  for (int g = 0; g < mLinkages.GetNumParts(); ++g) {
    int theFirstLocus = 0;
    int theLastLocus = 0;
    mLinkages.GetBounds(g, theFirstLocus, theLastLocus);
    ShuffleBlock(theFirstLocus, theLastLocus, iFrom, iTo);
  }
}

void TessarinModel::ShuffleBlock(int iFromAllele, int iToAllele, int iFromIso, int iToIso) {
  for (int i = iFromIso; i <= iToIso; ++i) {
    const int thePartner = static_cast<int>(mRng.UniformWhole(iFromIso, iToIso));
    if (thePartner == i) continue;
    for (int k = iFromAllele; k <= iToAllele; ++k) SwapAllele(k, i, thePartner);
  }
}

void TessarinModel::SwapAllele(int iAllelePosn, int iFromIso, int iToIso) {
  const auto theCol = static_cast<unsigned int>(iAllelePosn);
  const auto theRow1 = static_cast<unsigned int>(iFromIso);
  const auto theRow2 = static_cast<unsigned int>(iToIso);
  if (mDoMissingShuffle == kMissing_Fixed && (IsMissing(theRow1, theCol) || IsMissing(theRow2, theCol))) return;
  if (mPloidy == kPloidy_Diploid) {
    std::swap((*mDiploData)[theRow1][theCol], (*mDiploData)[theRow2][theCol]);
  } else {
    std::swap((*mHaploData)[theRow1][theCol], (*mHaploData)[theRow2][theCol]);
  }
}
