/*
 * Turns a data file into a model in two steps: ReadDataFileContent gets the bytes and imports
 * foreign formats, and LoadDataFileContent builds the model from the result. Between them the
 * content holds either the text or an import, and the loader chooses its path by whether mImport
 * is set. ReadDataFile does both steps and can hand the import on to the caller.
 */
#include "runs/DataFileReading.h"

#include <filesystem>
#include <fstream>
#include <ios>
#include <iterator>
#include <system_error>
#include <utility>

#include "formats/DataFileFormat.h"
#include "formats/DataLoading.h"
#include "formats/VcfReader.h"
#include "Error.h"

DataFileContent ReadDataFileContent(const std::string& iPath, std::optional<DataFormat> iFormat) {
  // A directory opens as a stream on some systems; it is no data file.
  std::error_code theIgnored;
  // With an error code the test does not throw: a path that cannot be examined counts as no
  // directory and is left to the opening below.
  if (std::filesystem::is_directory(iPath, theIgnored)) throw yarl::FileOpenError();
  std::ifstream theDataFile(iPath, std::ios::in | std::ios::binary);
  if (!theDataFile.is_open()) throw yarl::FileOpenError();
  DataFileContent theContent;
  const std::optional<DataFormat> theNamedFormat = DataFileFormat(iPath, iFormat);
  // A VCF or BCF file may be compressed or binary: htslib reads it from the file.
  if (theNamedFormat == DataFormat::kVcf) {
    // The stream opened above has served only to show that the file can be opened; mText stays
    // empty.
    theContent.mImport = ImportVcfFile(iPath);
    return theContent;
  }
  try {
    theContent.mText.assign(std::istreambuf_iterator<char>(theDataFile), std::istreambuf_iterator<char>());
  } catch (const std::ios_base::failure& theFailure) {
    // The file opened but the system could not read it (a disk error, for instance).
    const std::string theMsg = "could not read the data file (" + theFailure.code().message() + ")";
    throw yarl::FileIOError(theMsg.c_str(), iPath.c_str());
  }
  const DataFormat theFormat = theNamedFormat.value_or(DetectFormat(theContent.mText));
  if (theFormat != DataFormat::kTessarin) {
    theContent.mImport = ImportData(theContent.mText, theFormat);
    // The import replaces the text, so the file's contents are not held twice.
    theContent.mText.clear();
  }
  return theContent;
}

std::unique_ptr<TessarinModel> LoadDataFileContent(const DataFileContent& iContent, const std::string& iPath,
                                                   std::ostream& ioConsole) {
  auto theModel = std::make_unique<TessarinModel>();
  // Set before any loading, so that warnings raised while parsing reach ioConsole.
  theModel->SetConsole(ioConsole);
  if (iContent.mImport) {
    for (const std::string& theNote : iContent.mImport->mNotes) ioConsole << "Note: " << theNote << std::endl;
    LoadImport(*theModel, *iContent.mImport, iPath.c_str());
  } else {
    theModel->ParseText(iContent.mText, iPath.c_str());
  }
  return theModel;
}

std::unique_ptr<TessarinModel> ReadDataFile(const std::string& iPath, std::ostream& ioConsole,
                                            std::optional<ImportedData>* oImport, std::optional<DataFormat> iFormat) {
  DataFileContent theContent = ReadDataFileContent(iPath, iFormat);
  std::unique_ptr<TessarinModel> theModel = LoadDataFileContent(theContent, iPath, ioConsole);
  // Moved only after the model is built, since loading reads the import. For the program's own
  // format this empties *oImport.
  if (oImport != nullptr) *oImport = std::move(theContent.mImport);
  return theModel;
}

std::string DescribeDataset(const TessarinModel& iModel) {
  return std::string(iModel.GetPloidy() == kPloidy_Haploid ? "haploid" : "diploid") + ", " +
         std::to_string(iModel.GetNumCols()) + " loci, " + std::to_string(iModel.GetNumRows()) + " isolates";
}
