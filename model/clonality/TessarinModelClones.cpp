// Clone correction of the working data (one isolate kept per multilocus
// genotype in each population), and the copy of a run of isolates as a
// model of its own, on which the analyses of one population run.
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Assert.h"
#include "clonality/FirstOfEachGroup.h"
#include "data/TessarinModel.h"

namespace {

// Alleles hold letters and digits only, so these never occur inside one.
constexpr char kCellSeparator = '\t';
constexpr char kAlleleSeparator = '/';
constexpr char kMissingCell = '?';

void AppendCell(std::string& ioKey, const std::string& iAllele) {
  if (TessarinModel::IsMissing(iAllele)) {
    ioKey += kMissingCell;
  } else {
    ioKey += iAllele;
  }
}

// A diploid cell is missing when either allele is; otherwise its alleles are
// written in sorted order, so that 120/124 and 124/120 are one genotype.
void AppendCell(std::string& ioKey, const tAllelePair& iCell) {
  if (TessarinModel::IsMissing(iCell.alleleA) || TessarinModel::IsMissing(iCell.alleleB)) {
    ioKey += kMissingCell;
    return;
  }
  const bool isOrdered = iCell.alleleA <= iCell.alleleB;
  ioKey += isOrdered ? iCell.alleleA : iCell.alleleB;
  ioKey += kAlleleSeparator;
  ioKey += isOrdered ? iCell.alleleB : iCell.alleleA;
}

// The whole row as one text, equal for two rows exactly when they are the
// same multilocus genotype.
template <typename Row>
std::string GenotypeKey(const Row& iRow) {
  std::string theKey;
  for (const auto& theCell : iRow) {
    AppendCell(theKey, theCell);
    theKey += kCellSeparator;
  }
  return theKey;
}

// Keeps the rows iRows of the table, in that order.
template <typename Table>
void KeepRows(Table& ioTable, const std::vector<unsigned int>& iRows) {
  Table theKept;
  for (const unsigned int r : iRows) theKept.push_back(std::move(ioTable[r]));
  ioTable = std::move(theKept);
}

}  // namespace

std::vector<unsigned int> TessarinModel::CloneCorrect() { return CloneCorrect(GenotypeOfRows(), "multilocus genotype"); }

std::vector<unsigned int> TessarinModel::CloneCorrect(const std::vector<unsigned int>& iGroupOfRow,
                                                      const std::string& iGroupName) {
  const unsigned int theNumBefore = GetNumRows();
  YARL_ASSERT(mPops.GetNumElements() == static_cast<int>(theNumBefore));
  YARL_ASSERT(iGroupOfRow.size() == theNumBefore);
  const KeptIsolates theKept = FirstOfEachGroup(mPops, iGroupOfRow);
  if (mPloidy == kPloidy_Haploid) {
    KeepRows(*mHaploData, theKept.mRows);
  } else {
    KeepRows(*mDiploData, theKept.mRows);
  }
  mCloneGroupName = iGroupName;
  // A population always keeps its first isolate, so no part becomes empty.
  mPops.SetNumElements(static_cast<int>(GetNumRows()));
  mPops.SetParts(theKept.mPopSizes);
  RecountIsolates();
  // Corrected twice, the data still come from the isolates first loaded.
  if (mNumBeforeCloneCorrection == 0) mNumBeforeCloneCorrection = theNumBefore;
  mNumAfterCloneCorrection = GetNumRows();
  return theKept.mRows;
}

std::vector<unsigned int> TessarinModel::GenotypeOfRows() const {
  std::unordered_map<std::string, unsigned int> theNumbers;
  std::vector<unsigned int> theGenotypes;
  for (unsigned int r = 0; r < GetNumRows(); ++r) {
    const std::string theKey =
        mPloidy == kPloidy_Haploid ? GenotypeKey((*mHaploData)[r]) : GenotypeKey((*mDiploData)[r]);
    theGenotypes.push_back(theNumbers.emplace(theKey, static_cast<unsigned int>(theNumbers.size())).first->second);
  }
  return theGenotypes;
}

std::unique_ptr<TessarinModel> TessarinModel::CopyIsolates(unsigned int iFirst, unsigned int iLast, long iSeed) const {
  YARL_ASSERT(iFirst <= iLast && iLast < GetNumRows());
  auto theCopy = std::make_unique<TessarinModel>();
  theCopy->mPloidy = mPloidy;
  if (mPloidy == kPloidy_Haploid) {
    theCopy->mHaploData = std::make_unique<HaploTable>(mHaploData->begin() + iFirst, mHaploData->begin() + iLast + 1);
  } else {
    theCopy->mDiploData = std::make_unique<DiploTable>(mDiploData->begin() + iFirst, mDiploData->begin() + iLast + 1);
  }
  theCopy->BackupOriginal();
  theCopy->DetermineDimensions();
  theCopy->mLinkages = mLinkages;
  theCopy->mExcludeLoci = mExcludeLoci;
  theCopy->mExcludeIso = mExcludeIso;
  theCopy->mDoMissingShuffle = mDoMissingShuffle;
  theCopy->mRunRecord = mRunRecord;
  theCopy->mUseReference = mUseReference;
  theCopy->mDataName = mDataName;
  theCopy->mConsole = mConsole;
  theCopy->mProgress = mProgress;
  theCopy->mNumJobs = mNumJobs;
  theCopy->SetSeed(iSeed);
  return theCopy;
}
