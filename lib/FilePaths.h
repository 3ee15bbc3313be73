// Output file names formed from the data file name as the user typed it.
// Names are built whole, never cut: two data files of long names that differ
// only at their end give results of different names. A name the file system
// refuses is refused when the file is opened.
#pragma once

#include <cstddef>
#include <string>

namespace yarl {

// The longest file name (folder part excluded) the common file systems
// take, in bytes.
constexpr std::size_t kFileNameLimit = 255;

// Splits a path after its last "/": the folder part keeps its trailing "/".
void SplitFolder(const std::string& iPath, std::string& oFolder, std::string& oFileName);

// The data path with, in its file name only, the extension removed (unless
// iKeepExt; a final ".gz" and the extension before it count as one), then
// iSuffix appended.
std::string FormOutputName(const std::string& iDataPath, const char* iSuffix, bool iKeepExt);

// True when both names denote the same existing file, or the same path.
bool IsSameFile(const std::string& iPath1, const std::string& iPath2);

}  // namespace yarl
