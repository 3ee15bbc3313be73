// Fuzz target of the readers of foreign data files: any bytes as the text of
// a GenAlEx, Genepop or FSTAT file. Each reader either throws a ParseError
// whose description names its format, or gives a tab-format table that the
// program's own parser loads into a proper dataset, one row per isolate name,
// with populations of at least one isolate that add up to the rows. The text
// is also loaded as a user would, with the format detected from its content.
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <optional>
#include <sstream>
#include <string>

#include "Assert.h"
#include "formats/DataFormats.h"
#include "formats/DataLoading.h"
#include "Error.h"
#include "data/TessarinModel.h"

namespace {

void CheckImport(const ImportedData& iData, const TessarinModel& iModel) {
  const std::size_t theNumRows = iModel.GetNumRows();
  YARL_ASSERT(theNumRows >= 1 && iModel.GetNumCols() >= 1);
  YARL_ASSERT(iData.mIsolateNames.size() == theNumRows);
  YARL_ASSERT(iData.mPopNames.size() == iData.mPopSizes.size() && !iData.mPopSizes.empty());
  for (const int theSize : iData.mPopSizes) YARL_ASSERT(theSize >= 1);
  YARL_ASSERT(std::accumulate(iData.mPopSizes.begin(), iData.mPopSizes.end(), std::size_t{0}) == theNumRows);
  YARL_ASSERT(iModel.mPops.GetNumParts() == static_cast<int>(iData.mPopSizes.size()));
  for (int p = 0; p < iModel.mPops.GetNumParts(); ++p) {
    int theFrom = 0;
    int theTo = 0;
    iModel.mPops.GetBounds(p, theFrom, theTo);
    YARL_ASSERT(theTo - theFrom + 1 == iData.mPopSizes[static_cast<std::size_t>(p)]);
  }
}

// Loads the text in the format given (or detected); a foreign format must
// either load properly or fail with its own name in the message.
void Load(const std::string& iText, std::optional<DataFormat> iFormat) {
  TessarinModel theModel;
  std::ostringstream theConsole;
  theModel.SetConsole(theConsole);
  const DataFormat theFormat = iFormat.value_or(DetectFormat(iText));
  try {
    const auto theImport = LoadDataText(theModel, iText, "fuzz", iFormat);
    YARL_ASSERT(theImport.has_value() == (theFormat != DataFormat::kTessarin));
    if (theImport) CheckImport(*theImport, theModel);
  } catch (const yarl::Error& theError) {
    const std::string theMessage = theError.what();
    YARL_ASSERT(!theMessage.empty());
    if (theFormat != DataFormat::kTessarin) YARL_ASSERT(theMessage.starts_with(FormatName(theFormat)));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize) {
  const std::string theText(reinterpret_cast<const char*>(iData), iSize);
  Load(theText, std::nullopt);
  for (const DataFormat theFormat : {DataFormat::kGenalex, DataFormat::kGenepop, DataFormat::kFstat}) {
    Load(theText, theFormat);
  }
  return 0;
}
