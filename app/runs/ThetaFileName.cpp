/*
 * Names theta files in three steps: the chosen populations become a list of numbers, the list
 * becomes a suffix, and yarl::FormOutputName joins the suffix to the data file name.
 */
#include "runs/ThetaFileName.h"

#include "FilePaths.h"
#include "session/TessarinApp.h"

std::string FormPopList(const Combination& iSortedPops, bool iAsRanges) {
  std::string theList;
  unsigned int i = 0;
  // Each pass handles one run of consecutive numbers and goes on after it. With ranges, positions
  // 0,1,2,4 give i=0, j=2 and "1-3", then i=3 and "5": "1-3,5". Without ranges j stays at i, so
  // every number stands alone.
  while (i < iSortedPops.Size()) {
    // The run of consecutive numbers that starts at position i ends at position j.
    unsigned int j = i;
    while (iAsRanges && j + 1 < iSortedPops.Size() && iSortedPops[j + 1] == iSortedPops[j] + 1) ++j;
    if (!theList.empty()) theList += ",";
    theList += std::to_string(iSortedPops[i] + 1);
    // A run of two is written "1,2", since a range would be no shorter.
    if (j >= i + 2) {
      theList += "-" + std::to_string(iSortedPops[j] + 1);
    } else if (j == i + 1) {
      theList += "," + std::to_string(iSortedPops[j] + 1);
    }
    i = j + 1;
  }
  return theList;
}

std::string FormThetaFileSuffix(const Combination& iSortedPops, bool iIsAll) {
  // The limit is tested against the suffix alone, not the whole file name.
  const std::string theSuffix =
      "." + (iIsAll ? std::string("all") : FormPopList(iSortedPops, false)) + kThetaFileSuffix;
  // Only a list too long for any file name is shortened, to ranges.
  return theSuffix.size() < yarl::kFileNameLimit ? theSuffix : "." + FormPopList(iSortedPops, true) + kThetaFileSuffix;
}

std::string FormThetaFileName(const std::string& iDataPath, const Combination& iSortedPops, bool iIsAll) {
  return FormFittedOutputName(iDataPath, FormThetaFileSuffix(iSortedPops, iIsAll), true);
}

std::string FormFittedOutputName(const std::string& iDataPath, const std::string& iSuffix, bool iKeepExt) {
  return yarl::FormOutputName(iDataPath, iSuffix.c_str(), iKeepExt);
}
