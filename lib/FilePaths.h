// Output file names formed from the data file name as the user typed it.
// The folder part of the name is kept whole; the extension rule and the
// length limit apply to the file name alone, so results always land beside
// the data file.
#pragma once

#include <string>

namespace yarl {

// The longest file name (folder part excluded) of an output file.
constexpr int kOutputNameLimit = 31;

// Splits a path after its last "/": the folder part keeps its trailing "/".
void SplitFolder(const std::string& iPath, std::string& oFolder, std::string& oFileName);

// The data path with, in its file name only, the extension removed (unless
// iKeepExt; a final ".gz" and the extension before it count as one), then
// iSuffix appended by StringConcat with kOutputNameLimit.
std::string FormOutputName(const std::string& iDataPath, const char* iSuffix, bool iKeepExt);

// True when both names denote the same existing file, or the same path.
bool IsSameFile(const std::string& iPath1, const std::string& iPath2);

}  // namespace yarl
