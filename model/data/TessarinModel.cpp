/*
 * Holds the genotype table in either a haploid or a diploid form, answers questions about its
 * missing cells and cuts isolates or loci out of it. mPloidy picks the form, and whatever is not
 * haploid is read as diploid, so a table must be loaded before these calls. Excluding data deletes
 * from the working table and ends in DetermineDimensions, which resets both groupings and recounts
 * the pairs. Deleted data come back only from the original copy, which BackupOriginal must have
 * taken first.
 */
#include "data/TessarinModel.h"

#include <algorithm>
#include <iostream>

#include "Jobs.h"

const char* const kSymbol_Unknown = "?";
const char* const kSymbol_Gap = "-";

bool IsNotDigit(const char& iChar) { return iChar < '0' || iChar > '9'; }

TessarinModel::TessarinModel() : mNumJobs(yarl::AvailableCores()), mConsole(&std::cout) {}

TessarinModel::~TessarinModel() = default;

void TessarinModel::SetSeed(long iSeed) {
  mRng.SetSeed(iSeed);
  mIsSeeded = true;
  mSeed = iSeed;
}

unsigned int TessarinModel::GetNumRows() const {
  if (mPloidy == kPloidy_Haploid) return static_cast<unsigned int>(mHaploData->size());
  return static_cast<unsigned int>(mDiploData->size());
}

unsigned int TessarinModel::GetNumCols() const {
  // The width is read from the first row, so the table must hold at least one row.
  if (mPloidy == kPloidy_Haploid) return static_cast<unsigned int>((*mHaploData)[0].size());
  return static_cast<unsigned int>((*mDiploData)[0].size());
}

const char* TessarinModel::GetDataString(unsigned int iRowIndex, unsigned int iColIndex) const {
  if (mPloidy == kPloidy_Haploid) return (*mHaploData)[iRowIndex][iColIndex].c_str();
  const tAllelePair& theCell = (*mDiploData)[iRowIndex][iColIndex];
  // Diploid results share one buffer: the next diploid call overwrites the text, so a caller must
  // copy it before asking for another cell.
  mDiploStringBuffer = theCell.alleleA + "/" + theCell.alleleB;
  return mDiploStringBuffer.c_str();
}

bool TessarinModel::IsMissing(const char* ikSymbol) {
  return (ikSymbol[0] == '?' || ikSymbol[0] == '-') && ikSymbol[1] == '\0';
}

bool TessarinModel::IsMissing(const std::string& ikSymbol) {
  return ikSymbol.size() == 1 && (ikSymbol[0] == '?' || ikSymbol[0] == '-');
}

bool TessarinModel::IsMissing(unsigned int iRowIndex, unsigned int iColIndex) const {
  if (mPloidy == kPloidy_Haploid) return IsMissing((*mHaploData)[iRowIndex][iColIndex]);
  const tAllelePair& theCell = (*mDiploData)[iRowIndex][iColIndex];
  // One missing allele is enough: "?/3" counts as a missing cell.
  return IsMissing(theCell.alleleA) || IsMissing(theCell.alleleB);
}

bool TessarinModel::IsHomozygous(unsigned int iRowIndex, unsigned int iColIndex) const {
  const tAllelePair& theCell = (*mDiploData)[iRowIndex][iColIndex];
  // This compares text only, so "?/?" counts as homozygous while "?/-" does not.
  return theCell.alleleA == theCell.alleleB;
}

bool TessarinModel::IsColMissing(unsigned int iColIndex) const {
  for (unsigned int i = 0; i < GetNumRows(); ++i) {
    if (IsMissing(i, iColIndex)) return true;
  }
  return false;
}

// True when each locus has at least one missing cell, not when all cells are missing: in a 2 by 2
// table, gaps at (0,0) and (1,1) suffice. Excluding loci would then leave none.
bool TessarinModel::IsColMissing() const {
  for (unsigned int j = 0; j < GetNumCols(); ++j) {
    if (!IsColMissing(j)) return false;
  }
  return true;
}

bool TessarinModel::IsRowMissing(unsigned int iRowIndex) const {
  for (unsigned int j = 0; j < GetNumCols(); ++j) {
    if (IsMissing(iRowIndex, j)) return true;
  }
  return false;
}

bool TessarinModel::IsRowMissing() const {
  for (unsigned int i = 0; i < GetNumRows(); ++i) {
    if (!IsRowMissing(i)) return false;
  }
  return true;
}

bool TessarinModel::IsAlleleRankable(const std::string& iAlleleStr) {
  // Missing symbols are not digits but must not make otherwise numeric data unrankable.
  if (IsMissing(iAlleleStr)) return true;
  return std::none_of(iAlleleStr.begin(), iAlleleStr.end(), [](const char& c) { return IsNotDigit(c); });
}

bool TessarinModel::IsDataRankable() const {
  if (mPloidy == kPloidy_Haploid) {
    for (const HaploRow& theRow : *mHaploData) {
      for (const std::string& theAllele : theRow) {
        if (!IsAlleleRankable(theAllele)) return false;
      }
    }
    return true;
  }
  for (const DiploRow& theRow : *mDiploData) {
    for (const tAllelePair& theCell : theRow) {
      if (!IsAlleleRankable(theCell.alleleA) || !IsAlleleRankable(theCell.alleleB)) return false;
    }
  }
  return true;
}

void TessarinModel::BackupOriginal() {
  if (mPloidy == kPloidy_Haploid) {
    mOriginalHaploData = std::make_unique<HaploTable>(*mHaploData);
  } else {
    mOriginalDiploData = std::make_unique<DiploTable>(*mDiploData);
  }
}

void TessarinModel::RestoreOriginal() {
  if (mPloidy == kPloidy_Haploid) {
    // Copying rather than moving keeps the original available for later restores.
    mHaploData = std::make_unique<HaploTable>(*mOriginalHaploData);
  } else {
    mDiploData = std::make_unique<DiploTable>(*mOriginalDiploData);
  }
  // The original data were never clone corrected.
  mNumBeforeCloneCorrection = 0;
  mNumAfterCloneCorrection = 0;
  DetermineDimensions();
}

void TessarinModel::BackupWorkingData() {
  if (mPloidy == kPloidy_Haploid) {
    mBackupHaploData = std::make_unique<HaploTable>(*mHaploData);
  } else {
    mBackupDiploData = std::make_unique<DiploTable>(*mDiploData);
  }
}

// Puts back cell contents only. Groupings and pair counts stay as they are, so the backup should
// have the same dimensions as the table it replaces.
void TessarinModel::RestoreWorkingData() {
  if (mPloidy == kPloidy_Haploid) {
    *mHaploData = *mBackupHaploData;
  } else {
    *mDiploData = *mBackupDiploData;
  }
}

void TessarinModel::IncludeAllData() {
  RestoreOriginal();
  mExcludeLoci = false;
  mExcludeIso = false;
}

bool TessarinModel::ExcludeMissingIso() {
  // Refusing before anything is deleted leaves table and flag unchanged, and keeps at least one
  // row for GetNumCols to read.
  if (IsRowMissing()) return false;
  std::vector<unsigned int> theRows;
  for (unsigned int i = 0; i < GetNumRows(); ++i) {
    if (IsRowMissing(i)) theRows.push_back(i);
  }
  // Deleting from the highest index down keeps the remaining indices valid: with rows 1 and 3,
  // removing 1 first would turn row 3 into row 2.
  for (auto it = theRows.rbegin(); it != theRows.rend(); ++it) DeleteRow(*it);
  DetermineDimensions();
  mExcludeIso = true;
  return true;
}

bool TessarinModel::ExcludeMissingLoci() {
  if (IsColMissing()) return false;
  std::vector<unsigned int> theCols;
  for (unsigned int j = 0; j < GetNumCols(); ++j) {
    if (IsColMissing(j)) theCols.push_back(j);
  }
  for (auto it = theCols.rbegin(); it != theCols.rend(); ++it) DeleteCol(*it);
  DetermineDimensions();
  mExcludeLoci = true;
  return true;
}

void TessarinModel::DeleteCol(unsigned int iColIndex) {
  if (mPloidy == kPloidy_Haploid) {
    for (HaploRow& theRow : *mHaploData) theRow.erase(theRow.begin() + iColIndex);
  } else {
    for (DiploRow& theRow : *mDiploData) theRow.erase(theRow.begin() + iColIndex);
  }
}

// Groupings and counts still describe the old table afterwards; callers run DetermineDimensions
// once their last deletion is done.
void TessarinModel::DeleteRow(unsigned int iRowIndex) {
  if (mPloidy == kPloidy_Haploid) {
    mHaploData->erase(mHaploData->begin() + iRowIndex);
  } else {
    mDiploData->erase(mDiploData->begin() + iRowIndex);
  }
}

void TessarinModel::DetermineDimensions() {
  const unsigned int theNumCols = GetNumCols();
  const unsigned int theNumRows = GetNumRows();
  mLinkages.SetNumElements(static_cast<int>(theNumCols));
  // Element numbers shift when rows or columns go, so groupings chosen earlier are dropped, not
  // adapted.
  mLinkages.SplitAll();
  mPops.SetNumElements(static_cast<int>(theNumRows));
  mPops.MergeAll();
  // Widening before the product avoids overflow in unsigned int. Five loci give 5 * 4 / 2 = 10
  // pairs, one locus gives 0.
  mNumPairsSites = static_cast<std::size_t>(theNumCols) * (theNumCols - 1) / 2;
  RecountIsolates();
}

// The counts that depend on which isolates are in the working data.
void TessarinModel::RecountIsolates() {
  const unsigned int theNumRows = GetNumRows();
  mNumPairsIsolates = static_cast<std::size_t>(theNumRows) * (theNumRows - 1) / 2;
  // The answer is stored because finding it scans the whole table; it can change when the only
  // isolate with a non-digit allele is removed.
  mIsDataRankable = IsDataRankable();
}
