/*
 * Writes a document to a ".part" file beside its final name and renames it over that name once the
 * close has succeeded; a failed write, close or rename removes the temporary.
 */
#include "FigureFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "Error.h"
#include "OutputFiles.h"

void WriteFigureFile(const std::string& iName, const std::string& iContents) {
  const std::string theTemporary = iName + ".part";
  std::ofstream theFile;
  OpenOutputFile(theFile, theTemporary, "");
  try {
    theFile.write(iContents.data(), static_cast<std::streamsize>(iContents.size()));
    CloseOutputFile(theFile, theTemporary);
  } catch (...) {
    std::remove(theTemporary.c_str());
    throw;
  }
  // Cleared so that the message gives the rename's own reason.
  errno = 0;
  if (std::rename(theTemporary.c_str(), iName.c_str()) != 0) {
    const std::string theMsg = "could not write " + iName + " (" + std::strerror(errno) + ")";
    std::remove(theTemporary.c_str());
    throw yarl::FileIOError(theMsg.c_str(), iName.c_str());
  }
}
