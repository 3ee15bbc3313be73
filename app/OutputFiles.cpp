#include "OutputFiles.h"

#include <cerrno>
#include <cstring>

#include "Error.h"
#include "FilePaths.h"

namespace {

// The system's description of an error number left by a failed open or
// write, or iFallback when there is none. EDOM and ERANGE come from the
// mathematical functions of the analyses, never from a file.
std::string SystemReason(int iErrno, const char* iFallback) {
  if (iErrno == 0 || iErrno == EDOM || iErrno == ERANGE) return iFallback;
  return std::strerror(iErrno);
}

}  // namespace

void RefuseDataFile(const std::string& iName, const std::string& iDataPath) {
  if (yarl::IsSameFile(iName, iDataPath)) {
    const std::string theMsg = "the results file " + iName + " would replace the data file";
    throw yarl::FileOpenError(theMsg.c_str(), iName.c_str());
  }
}

void OpenOutputFile(std::ofstream& oFile, const std::string& iName, const std::string& iDataPath) {
  RefuseDataFile(iName, iDataPath);
  errno = 0;
  oFile.open(iName, std::ios::out | std::ios::trunc);
  if (!oFile.is_open()) {
    const std::string theMsg = iName + " (" + SystemReason(errno, "could not be opened") + ")";
    throw yarl::FileOpenError(theMsg.c_str(), "");
  }
  // From here errno holds the reason of the first write to fail, if any.
  errno = 0;
}

void CloseOutputFile(std::ofstream& ioFile, const std::string& iName) {
  // A failed stream writes nothing more, so errno still holds the reason of
  // a write that failed earlier; otherwise the flush or the close gives it.
  const int theEarlierErrno = errno;
  errno = 0;
  ioFile.flush();
  const bool isWritten = !ioFile.fail();
  ioFile.close();
  const int theErrno = errno != 0 ? errno : theEarlierErrno;
  if (isWritten && !ioFile.fail()) {
    errno = theEarlierErrno;  // still the reason for the files not yet closed
    return;
  }
  std::string theMsg = "could not write all results to " + iName;
  const std::string theReason = SystemReason(theErrno, "");
  if (!theReason.empty()) theMsg += " (" + theReason + ")";
  throw yarl::FileIOError(theMsg.c_str(), iName.c_str());
}
