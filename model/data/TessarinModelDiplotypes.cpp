// Diplotype translation for the NEXUS export: every distinct unordered allele
// pair of the working diploid data gets a one-letter symbol (A-Z, then a-z),
// written into each cell, with one representative pair per symbol and the
// matrix of step costs between the representatives.
#include "Assert.h"
#include "Error.h"
#include "data/TessarinModel.h"

namespace {

constexpr unsigned int kNumLetters = 26;
constexpr unsigned int kMaxDiplotypes = 2 * kNumLetters;

}  // namespace

void TessarinModel::InitDTypeTranslations() {
  YARL_ASSERT(mPloidy == kPloidy_Diploid);
  mDiploTrans.clear();
  const unsigned int theNumRows = GetNumRows();
  const unsigned int theNumCols = GetNumCols();
  for (unsigned int j = 0; j < theNumCols; ++j) {
    for (unsigned int i = 0; i < theNumRows; ++i) {
      tAllelePair& theCell = (*mDiploData)[i][j];
      bool isKnown = false;
      for (const tAllelePair& theRep : mDiploTrans) {
        if (Distance(theRep, theCell) == 0) {
          theCell.transNumDTypes = theRep.transNumDTypes;
          isKnown = true;
          break;
        }
      }
      if (!isKnown) {
        theCell.transNumDTypes = GenerateDTypeSymbol(static_cast<unsigned int>(mDiploTrans.size()));
        mDiploTrans.push_back(theCell);
      }
    }
  }

  const std::size_t theNumTypes = mDiploTrans.size();
  mStepMatrix.assign(theNumTypes, std::vector<int>(theNumTypes, 0));
  for (std::size_t i = 0; i < theNumTypes; ++i) {
    for (std::size_t j = 0; j < theNumTypes; ++j) mStepMatrix[i][j] = Distance(mDiploTrans[i], mDiploTrans[j]);
  }
}

char TessarinModel::GenerateDTypeSymbol(unsigned int iDipTypeIndex) {
  if (iDipTypeIndex >= kMaxDiplotypes) throw yarl::FormatError("More than 52 diplotypes");
  if (iDipTypeIndex < kNumLetters) return static_cast<char>('A' + iDipTypeIndex);
  return static_cast<char>('a' + (iDipTypeIndex - kNumLetters));
}
