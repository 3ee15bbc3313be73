#include "runs/OutputFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "Assert.h"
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

// A name beside iName that no file has yet, for writing a staged result:
// iName with the process number added, or a short name in its folder when
// that would pass the longest file name, so that a name the file system
// takes is never refused for its temporary name.
std::string FreeTemporaryName(const std::string& iName) {
  std::string theFolder;
  std::string theFileName;
  yarl::SplitFolder(iName, theFolder, theFileName);
  const std::string theNumber = "." + std::to_string(::getpid());
  const bool isFitting = theFileName.size() + theNumber.size() + 16 <= yarl::kFileNameLimit;
  const std::string theBase = isFitting ? iName + theNumber : theFolder + ".tessarin" + theNumber;
  std::error_code theIgnored;
  for (int n = 0;; ++n) {
    const std::string theCandidate = theBase + (n == 0 ? "" : "-" + std::to_string(n)) + ".tmp";
    if (!std::filesystem::exists(theCandidate, theIgnored)) return theCandidate;
  }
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

ResultFiles::ResultFiles(std::string iDataPath, bool iIsStaged) : mDataPath(std::move(iDataPath)), mIsStaged(iIsStaged) {}

ResultFiles::~ResultFiles() {
  if (!mIsStaged || mIsCommitted) return;
  for (const std::unique_ptr<Entry>& theEntry : mEntries) {
    theEntry->mStream.close();
    // A file renamed before a later rename failed is a complete result.
    if (theEntry->mWritePath != theEntry->mName) std::remove(theEntry->mWritePath.c_str());
  }
}

std::ofstream& ResultFiles::Open(const std::string& iName) {
  Refuse(iName);
  auto theEntry = std::make_unique<Entry>();
  theEntry->mName = iName;
  theEntry->mWritePath = mIsStaged ? FreeTemporaryName(iName) : iName;
  errno = 0;
  theEntry->mStream.open(theEntry->mWritePath, std::ios::out | std::ios::trunc);
  if (!theEntry->mStream.is_open()) {
    const std::string theMsg = iName + " (" + SystemReason(errno, "could not be opened") + ")";
    throw yarl::FileOpenError(theMsg.c_str(), "");
  }
  errno = 0;
  mEntries.push_back(std::move(theEntry));
  mNames.push_back(iName);
  return mEntries.back()->mStream;
}

ResultFiles::Entry& ResultFiles::Find(const std::string& iName) {
  for (const std::unique_ptr<Entry>& theEntry : mEntries) {
    if (theEntry->mName == iName) return *theEntry;
  }
  YARL_ASSERT_TEXT(false, "the result file was opened");
  return *mEntries.front();
}

void ResultFiles::Close(const std::string& iName) {
  Entry& theEntry = Find(iName);
  if (theEntry.mIsClosed) return;
  theEntry.mIsClosed = true;
  CloseOutputFile(theEntry.mStream, iName);
}

void ResultFiles::Commit() {
  for (const std::unique_ptr<Entry>& theEntry : mEntries) Close(theEntry->mName);
  if (!mIsStaged) return;
  for (const std::unique_ptr<Entry>& theEntry : mEntries) {
    if (std::rename(theEntry->mWritePath.c_str(), theEntry->mName.c_str()) != 0) {
      const std::string theMsg =
          "could not write all results to " + theEntry->mName + " (" + SystemReason(errno, "rename failed") + ")";
      throw yarl::FileIOError(theMsg.c_str(), theEntry->mName.c_str());
    }
    theEntry->mWritePath = theEntry->mName;
  }
  mIsCommitted = true;
}
