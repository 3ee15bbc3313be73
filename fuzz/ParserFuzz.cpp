// Fuzz target of the data file reader: any bytes as the text of a data file.
// TessarinModel::ParseInput either loads a dataset that is a proper table
// (at least one isolate and one locus, every row as long as the first, every
// cell a valid allele, groupings covering the table) or throws an error of
// the program's hierarchy with a description. Anything else that escapes, a
// failed check, an assertion or a sanitizer report is a fault. A loaded
// dataset also goes through the data selection of the preferences menu.
// Every text is read twice, by the fast reading of clean data and by the
// character scanner alone: both must give the same table, the same console
// lines and the same error.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "Assert.h"
#include "Error.h"
#include "data/TessarinModel.h"

namespace {

bool IsAlleleByte(char iChar) {
  const auto theByte = static_cast<unsigned char>(iChar);
  return (theByte >= '0' && theByte <= '9') || (theByte >= 'A' && theByte <= 'Z') || (theByte >= 'a' && theByte <= 'z');
}

bool IsAllele(const std::string& iText) {
  return TessarinModel::IsMissing(iText) || std::all_of(iText.begin(), iText.end(), IsAlleleByte);
}

// A grouping of iNumElements elements whose parts run in order from 0 to the last.
void CheckGrouping(const Partition& iGrouping, unsigned int iNumElements) {
  YARL_ASSERT(iGrouping.GetNumElements() == static_cast<int>(iNumElements));
  int theNext = 0;
  for (int p = 0; p < iGrouping.GetNumParts(); ++p) {
    int theFrom = 0;
    int theTo = 0;
    iGrouping.GetBounds(p, theFrom, theTo);
    YARL_ASSERT(theFrom == theNext && theFrom <= theTo);
    theNext = theTo + 1;
  }
  YARL_ASSERT(theNext == static_cast<int>(iNumElements));
}

template <typename Table, typename CellCheck>
void CheckRows(const Table* iTable, unsigned int iNumRows, unsigned int iNumCols, CellCheck iIsCellValid) {
  YARL_ASSERT(iTable != nullptr && iTable->size() == iNumRows);
  for (const auto& theRow : *iTable) {
    YARL_ASSERT(theRow.size() == iNumCols);
    YARL_ASSERT(std::all_of(theRow.begin(), theRow.end(), iIsCellValid));
  }
}

void CheckDataset(const TessarinModel& iModel) {
  const unsigned int theNumRows = iModel.GetNumRows();
  const unsigned int theNumCols = iModel.GetNumCols();
  YARL_ASSERT(theNumRows >= 1 && theNumCols >= 1);
  if (iModel.GetPloidy() == kPloidy_Haploid) {
    CheckRows(iModel.HaploData(), theNumRows, theNumCols, IsAllele);
  } else {
    YARL_ASSERT(iModel.GetPloidy() == kPloidy_Diploid);
    CheckRows(iModel.DiploData(), theNumRows, theNumCols,
              [](const tAllelePair& iCell) { return IsAllele(iCell.alleleA) && IsAllele(iCell.alleleB); });
  }
  CheckGrouping(iModel.mLinkages, theNumCols);
  CheckGrouping(iModel.mPops, theNumRows);
  YARL_ASSERT(iModel.GetNumPairsIsolates() == std::size_t{theNumRows} * (theNumRows - 1) / 2);
  YARL_ASSERT(iModel.GetNumPairsSites() == std::size_t{theNumCols} * (theNumCols - 1) / 2);
}

// What one reading of a text gave: the table as cell texts, the console
// lines and the description of the error, if any.
struct Reading {
  std::vector<std::vector<std::string>> mCells;
  ploidy_t mPloidy = kPloidy_None;
  std::string mConsole;
  std::string mError;
  bool operator==(const Reading&) const = default;
};

Reading Read(const std::string& iText, bool iUseReference, TessarinModel& ioModel) {
  Reading theReading;
  std::istringstream theInput(iText);
  std::ostringstream theConsole;
  ioModel.SetConsole(theConsole);
  ioModel.UseReferenceComputation(iUseReference);
  try {
    ioModel.ParseInput(theInput, "fuzz.txt");
    theReading.mPloidy = ioModel.GetPloidy();
    theReading.mCells.resize(ioModel.GetNumRows());
    for (unsigned int i = 0; i < ioModel.GetNumRows(); ++i) {
      for (unsigned int j = 0; j < ioModel.GetNumCols(); ++j)
        theReading.mCells[i].emplace_back(ioModel.GetDataString(i, j));
    }
  } catch (const yarl::Error& theError) {
    theReading.mError = theError.what();
    YARL_ASSERT(!theReading.mError.empty());
  }
  theReading.mConsole = theConsole.str();
  return theReading;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize) {
  const std::string theText(reinterpret_cast<const char*>(iData), iSize);
  TessarinModel theReferenceModel;
  const Reading theReference = Read(theText, true, theReferenceModel);
  TessarinModel theModel;
  YARL_ASSERT(Read(theText, false, theModel) == theReference);
  if (!theReference.mError.empty()) return 0;
  CheckDataset(theModel);

  // The data selection of the preferences menu keeps a proper table.
  const unsigned int theNumRows = theModel.GetNumRows();
  const unsigned int theNumCols = theModel.GetNumCols();
  if (theModel.ExcludeMissingIso()) CheckDataset(theModel);
  if (theModel.ExcludeMissingLoci()) CheckDataset(theModel);
  theModel.IncludeAllData();
  CheckDataset(theModel);
  YARL_ASSERT(theModel.GetNumRows() == theNumRows && theModel.GetNumCols() == theNumCols);
  return 0;
}
