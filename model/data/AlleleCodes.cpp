// Coding of the allele texts of a model's working data.
#include "data/AlleleCodes.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <unordered_map>
#include <utility>

#include "data/TessarinModel.h"

// The members are initialised in declaration order, so the row, column and ploidy values are set
// before the arrays sized from them. Every code starts as kMissing.
AlleleCodes::AlleleCodes(const TessarinModel& iModel)
    : mNumRows(iModel.GetNumRows()),
      mNumCols(iModel.GetNumCols()),
      mPloidy(iModel.GetPloidy() == kPloidy_Diploid ? 2 : 1),
      mNumAlleles(mNumCols, 0),
      mCodes(mNumRows * mNumCols * mPloidy, kMissing),
      mTexts(mNumCols) {
  std::vector<std::unordered_map<std::string, std::uint32_t>> theDictionaries(mNumCols);
  const auto theCode = [&](std::size_t iCol, const std::string& iText) {
    if (TessarinModel::IsMissing(iText)) return kMissing;
    // The next free code is the number of alleles met so far, and a text met before keeps its
    // code: A, B, A down a locus gives 0, 1, 0.
    const auto [theEntry, isNew] = theDictionaries[iCol].try_emplace(iText, mNumAlleles[iCol]);
    if (isNew) {
      ++mNumAlleles[iCol];
      mTexts[iCol].push_back(iText);
    }
    return theEntry->second;
  };
  for (std::size_t r = 0; r < mNumRows; ++r) {
    for (std::size_t k = 0; k < mNumCols; ++k) {
      std::uint32_t* theCell = &mCodes[(r * mNumCols + k) * mPloidy];
      if (mPloidy == 1) {
        theCell[0] = theCode(k, (*iModel.HaploData())[r][k]);
      } else {
        const tAllelePair& thePair = (*iModel.DiploData())[r][k];
        theCell[0] = theCode(k, thePair.alleleA);
        theCell[1] = theCode(k, thePair.alleleB);
      }
    }
  }
}

// Texts compare as strings, not as numbers: with "9" as code 0 and "10" as code 1, the result is
// 1, 0.
std::vector<std::uint32_t> AlleleCodes::CodesInTextOrder(std::size_t iCol) const {
  std::vector<std::uint32_t> theCodes(mNumAlleles[iCol]);
  std::iota(theCodes.begin(), theCodes.end(), 0u);
  const std::vector<std::string>& theTexts = mTexts[iCol];
  std::sort(theCodes.begin(), theCodes.end(),
            [&](std::uint32_t a, std::uint32_t b) { return theTexts[a] < theTexts[b]; });
  return theCodes;
}

AlleleCodes::AlleleCodes(std::size_t iNumRows, std::size_t iNumCols, std::size_t iPloidy,
                         const std::function<int(std::size_t, std::size_t, std::size_t)>& iAllele)
    : mNumRows(iNumRows),
      mNumCols(iNumCols),
      mPloidy(iPloidy),
      mNumAlleles(mNumCols, 0),
      mCodes(mNumRows * mNumCols * mPloidy, kMissing),
      mTexts(mNumCols) {
  std::vector<std::uint32_t> theCodeOf;  // of one locus: by allele number, kMissing where not yet met
  // Codes depend only on the order down one locus, so going locus by locus gives the same codes as
  // going row by row and lets one lookup table serve in turn.
  for (std::size_t k = 0; k < mNumCols; ++k) {
    theCodeOf.clear();
    for (std::size_t r = 0; r < mNumRows; ++r) {
      for (std::size_t a = 0; a < mPloidy; ++a) {
        const int theNumber = iAllele(r, k, a);
        if (theNumber < 0) continue;
        const auto theIndex = static_cast<std::size_t>(theNumber);
        // The table is indexed by the allele number itself, so it grows to the largest number met.
        // Numbers 5, 2, 5 get codes 0, 1, 0.
        if (theIndex >= theCodeOf.size()) theCodeOf.resize(theIndex + 1, kMissing);
        if (theCodeOf[theIndex] == kMissing) {
          theCodeOf[theIndex] = mNumAlleles[k]++;
          mTexts[k].push_back(std::to_string(theNumber));
        }
        mCodes[(r * mNumCols + k) * mPloidy + a] = theCodeOf[theIndex];
      }
    }
  }
}

// A diploid cell with one allele present is missing as a whole, yet that allele still has a code
// and counts in NumAlleles.
bool AlleleCodes::IsMissing(std::size_t iRow, std::size_t iCol) const {
  const std::uint32_t* theCell = &mCodes[(iRow * mNumCols + iCol) * mPloidy];
  for (std::size_t a = 0; a < mPloidy; ++a) {
    if (theCell[a] == kMissing) return true;
  }
  return false;
}

// All slots move together, so a diploid pair stays intact; allele counts and texts are unaffected.
void AlleleCodes::SwapCells(std::size_t iRow1, std::size_t iRow2, std::size_t iCol) {
  std::uint32_t* theCell1 = &mCodes[(iRow1 * mNumCols + iCol) * mPloidy];
  std::uint32_t* theCell2 = &mCodes[(iRow2 * mNumCols + iCol) * mPloidy];
  for (std::size_t a = 0; a < mPloidy; ++a) std::swap(theCell1[a], theCell2[a]);
}
