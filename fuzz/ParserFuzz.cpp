// Fuzz target of the data file reader: any bytes as the text of a data file.
// TessarinModel::ParseInput either loads a dataset that is a proper table
// (at least one isolate and one locus, every row as long as the first, every
// cell a valid allele, groupings covering the table) or throws an error of
// the program's hierarchy with a description. Anything else that escapes, a
// failed check, an assertion or a sanitizer report is a fault. A loaded
// dataset also goes through the data selection of the preferences menu.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

#include "Assert.h"
#include "Error.h"
#include "TessarinModel.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize) {
  std::istringstream theInput(std::string(reinterpret_cast<const char*>(iData), iSize));
  std::ostringstream theConsole;
  TessarinModel theModel;
  theModel.SetConsole(theConsole);
  try {
    theModel.ParseInput(theInput, "fuzz.txt");
  } catch (const yarl::Error& theError) {
    YARL_ASSERT(std::strlen(theError.what()) != 0);
    return 0;
  }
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
