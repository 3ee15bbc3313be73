// Fuzz target of the VCF/BCF reader: any bytes as the content of a data file
// (plain, bgzip-compressed or BCF; htslib judges). Reading either throws an
// error of the program's hierarchy whose description opens with "VCF file",
// or gives a table that the program's own parser loads: one row per sample
// named, every row with the same number of loci, one population.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "Assert.h"
#include "ScratchFile.h"
#include "Error.h"
#include "data/TessarinModel.h"
#include "formats/DataFormats.h"
#include "formats/DataLoading.h"
#include "formats/VcfReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize) {
  const std::string& thePath = WriteScratchFile("vcf", iData, iSize);
  const bool isVcf = IsVcfFile(thePath);
  try {
    const ImportedData theData = ImportVcfFile(thePath);
    YARL_ASSERT(isVcf);
    TessarinModel theModel;
    std::ostringstream theConsole;
    theModel.SetConsole(theConsole);
    LoadImport(theModel, theData, "fuzz");
    YARL_ASSERT(theModel.GetNumRows() == theData.mIsolateNames.size() && theModel.GetNumCols() >= 1);
    YARL_ASSERT(theData.mPopSizes.size() == 1 && theData.mPopSizes[0] == static_cast<int>(theModel.GetNumRows()));
  } catch (const yarl::Error& theError) {
    YARL_ASSERT(std::string(theError.what()).starts_with("VCF file"));
  }
  return 0;
}
