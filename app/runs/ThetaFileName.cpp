#include "runs/ThetaFileName.h"

#include "FilePaths.h"
#include "session/TessarinApp.h"

std::string FormPopList(const Combination& iSortedPops, bool iAsRanges) {
  std::string theList;
  unsigned int i = 0;
  while (i < iSortedPops.Size()) {
    // The run of consecutive numbers that starts at position i ends at position j.
    unsigned int j = i;
    while (iAsRanges && j + 1 < iSortedPops.Size() && iSortedPops[j + 1] == iSortedPops[j] + 1) ++j;
    if (!theList.empty()) theList += ",";
    theList += std::to_string(iSortedPops[i] + 1);
    if (j >= i + 2) {
      theList += "-" + std::to_string(iSortedPops[j] + 1);
    } else if (j == i + 1) {
      theList += "," + std::to_string(iSortedPops[j] + 1);
    }
    i = j + 1;
  }
  return theList;
}

std::string FormThetaFileName(const std::string& iDataPath, const Combination& iSortedPops, bool iIsAll) {
  // The suffix fits when at least one character of the data file name stays in front of it.
  const auto isFitting = [](const std::string& iSuffix) {
    return iSuffix.size() < static_cast<std::string::size_type>(yarl::kOutputNameLimit);
  };
  std::string theSuffix = "." + (iIsAll ? std::string("all") : FormPopList(iSortedPops, false)) + kThetaFileSuffix;
  if (!isFitting(theSuffix)) theSuffix = "." + FormPopList(iSortedPops, true) + kThetaFileSuffix;
  if (isFitting(theSuffix)) return yarl::FormOutputName(iDataPath, theSuffix.c_str(), true);

  std::string theFolder;
  std::string theFileName;
  yarl::SplitFolder(iDataPath, theFolder, theFileName);
  return theFolder + theSuffix.substr(1);
}
