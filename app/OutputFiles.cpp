#include "OutputFiles.h"

#include <cerrno>
#include <cstring>

#include "Error.h"
#include "FilePaths.h"

void RefuseDataFile(const std::string& iName, const std::string& iDataPath) {
  if (yarl::IsSameFile(iName, iDataPath)) {
    const std::string theMsg = "the results file " + iName + " would replace the data file";
    throw yarl::FileOpenError(theMsg.c_str(), iName.c_str());
  }
}

void OpenOutputFile(std::ofstream& oFile, const std::string& iName, const std::string& iDataPath) {
  RefuseDataFile(iName, iDataPath);
  oFile.open(iName, std::ios::out | std::ios::trunc);
  if (!oFile.is_open()) throw yarl::FileOpenError(iName.c_str(), "");
}

void CloseOutputFile(std::ofstream& ioFile, const std::string& iName) {
  errno = 0;
  ioFile.flush();
  const bool isWritten = !ioFile.fail();
  const int theErrno = errno;
  ioFile.close();
  if (!isWritten || ioFile.fail()) {
    std::string theMsg = "could not write all results to " + iName;
    if (theErrno != 0) theMsg += std::string(" (") + std::strerror(theErrno) + ")";
    throw yarl::FileIOError(theMsg.c_str(), iName.c_str());
  }
}
