#include "runs/DataFileReading.h"

#include <filesystem>
#include <fstream>
#include <ios>
#include <iterator>
#include <system_error>
#include <utility>

#include "formats/DataLoading.h"
#include "Error.h"

std::unique_ptr<TessarinModel> ReadDataFile(const std::string& iPath, std::ostream& ioConsole,
                                            std::optional<ImportedData>* oImport, std::optional<DataFormat> iFormat) {
  auto theModel = std::make_unique<TessarinModel>();
  theModel->SetConsole(ioConsole);
  // A directory opens as a stream on some systems; it is no data file.
  std::error_code theIgnored;
  if (std::filesystem::is_directory(iPath, theIgnored)) throw yarl::FileOpenError();
  std::ifstream theDataFile(iPath, std::ios::in | std::ios::binary);
  if (!theDataFile.is_open()) throw yarl::FileOpenError();
  std::string theText;
  try {
    theText.assign(std::istreambuf_iterator<char>(theDataFile), std::istreambuf_iterator<char>());
  } catch (const std::ios_base::failure& theFailure) {
    // The file opened but the system could not read it (a disk error, for instance).
    const std::string theMsg = "could not read the data file (" + theFailure.code().message() + ")";
    throw yarl::FileIOError(theMsg.c_str(), iPath.c_str());
  }
  std::optional<ImportedData> theImport =
      LoadDataText(*theModel, theText, iPath.c_str(), iFormat ? iFormat : FormatFromFileName(iPath));
  if (oImport != nullptr) *oImport = std::move(theImport);
  return theModel;
}

std::string DescribeDataset(const TessarinModel& iModel) {
  return std::string(iModel.GetPloidy() == kPloidy_Haploid ? "haploid" : "diploid") + ", " +
         std::to_string(iModel.GetNumCols()) + " loci, " + std::to_string(iModel.GetNumRows()) + " isolates";
}
