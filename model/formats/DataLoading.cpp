/*
 * Loads a data text into a model along one of two paths. Text in the program's own format goes
 * straight to ParseText; any other is first turned into a table in that format, which the same
 * ParseText reads. Populations are set last, once the rows exist.
 */
#include "formats/DataLoading.h"

#include <string>

#include "Assert.h"
#include "data/TessarinModel.h"

std::optional<ImportedData> LoadDataText(TessarinModel& ioModel, std::string_view iText, const char* iDataName,
                                         std::optional<DataFormat> iFormat) {
  const DataFormat theFormat = iFormat.value_or(DetectFormat(iText));
  if (theFormat == DataFormat::kTessarin) {
    ioModel.ParseText(iText, iDataName);
    return std::nullopt;
  }
  ImportedData theData = ImportData(iText, theFormat);
  LoadImport(ioModel, theData, iDataName);
  return theData;
}

void LoadImport(TessarinModel& ioModel, const ImportedData& iData, const char* iDataName) {
  ioModel.ParseText(iData.mTable, iDataName);
  YARL_ASSERT(ioModel.GetNumRows() == iData.mIsolateNames.size());
  // The sizes apply to consecutive table rows, so they rely on each population's rows standing
  // together.
  if (iData.mPopSizes.size() > 1) ioModel.mPops.SetParts(iData.mPopSizes);
}

std::string DescribeImport(const ImportedData& iData) {
  const std::size_t theNumPops = iData.mPopSizes.size();
  std::string theLine = std::string("Read as ") + FormatName(iData.mFormat) + ": " + std::to_string(theNumPops) +
                        (theNumPops == 1 ? " population" : " populations");
  if (iData.mIsReordered) theLine += ", rows of each population brought together";
  return theLine;
}
