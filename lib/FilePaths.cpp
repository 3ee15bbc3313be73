/*
 * Splits paths, derives output names from a data path and tells whether two names mean one file.
 */
#include "FilePaths.h"

#include <cctype>
#include <cstddef>
#include <filesystem>
#include <system_error>

#include "StringUtils.h"

namespace yarl {

namespace {

// ".gz" in any case, after at least one character.
bool HasGzipSuffix(const std::string& iName) {
  // Four characters at least, so a file named just ".gz" keeps its name.
  const std::size_t theSize = iName.size();
  return theSize > 3 && iName[theSize - 3] == '.' &&
         std::tolower(static_cast<unsigned char>(iName[theSize - 2])) == 'g' &&
         std::tolower(static_cast<unsigned char>(iName[theSize - 1])) == 'z';
}

}  // namespace

void SplitFolder(const std::string& iPath, std::string& oFolder, std::string& oFileName) {
  const std::string::size_type theSlash = iPath.rfind('/');
  if (theSlash == std::string::npos) {
    oFolder.clear();
    oFileName = iPath;
  } else {
    // The slash stays with the folder, so folder plus name gives back the path.
    oFolder = iPath.substr(0, theSlash + 1);
    oFileName = iPath.substr(theSlash + 1);
  }
}

std::string FormOutputName(const std::string& iDataPath, const char* iSuffix, bool iKeepExt) {
  std::string theFolder;
  std::string theName;
  SplitFolder(iDataPath, theFolder, theName);
  if (!iKeepExt) {
    // A compressed file's ".gz" counts with the extension before it: "x.vcf.gz" gives "x".
    if (HasGzipSuffix(theName)) theName.erase(theName.size() - 3);
    stripExt(theName);
  }
  // With iKeepExt, "d/x.vcf.gz" and ".txt" give "d/x.vcf.gz.txt".
  return theFolder + theName + iSuffix;
}

bool IsSameFile(const std::string& iPath1, const std::string& iPath2) {
  namespace fs = std::filesystem;
  std::error_code theError;
  // Sees through links, but needs existing files; otherwise the normalized absolute paths are
  // compared as text, so "a/../b" matches "b".
  if (fs::equivalent(iPath1, iPath2, theError)) return true;
  const fs::path theNorm1 = fs::absolute(iPath1, theError).lexically_normal();
  const fs::path theNorm2 = fs::absolute(iPath2, theError).lexically_normal();
  return !theError && theNorm1 == theNorm2;
}

}  // namespace yarl
