/*
 * Builds the subtitle from parts joined by "; ": file name, populations, linkage groups, run
 * settings. The model overload only unpacks its fields into the other, so both give the same text.
 */
#include "figures/FigureSubtitle.h"

#include <string>
#include <vector>

#include "FilePaths.h"
#include "data/TessarinModel.h"

namespace {

// "3 populations (1-15, 16-28, 29-40)", counted from 1; with names, "2
// populations (North 1-9, South 10-18)".
std::string DescribeGrouping(const Partition& iGrouping, const char* iSingular, const char* iPlural,
                             const std::vector<std::string>& iNames = {}) {
  const int theNumParts = iGrouping.GetNumParts();
  std::string theText = std::to_string(theNumParts) + " " + (theNumParts == 1 ? iSingular : iPlural) + " (";
  for (int i = 0; i < theNumParts; ++i) {
    int theFirst = 0;
    int theLast = 0;
    iGrouping.GetBounds(i, theFirst, theLast);
    if (i > 0) theText += ", ";
    // A part beyond the end of iNames gets its bounds alone, so an empty or short list is
    // accepted.
    if (static_cast<std::size_t>(i) < iNames.size()) theText += iNames[static_cast<std::size_t>(i)] + " ";
    // Bounds are counted from 0 with the last one included: 0 and 14 print as "1-15", while a part
    // of one item, 4 and 4, prints as "5".
    theText += std::to_string(theFirst + 1);
    if (theLast != theFirst) theText += "-" + std::to_string(theLast + 1);
  }
  return theText + ")";
}

}  // namespace

std::string FigureSubtitle(const std::string& iDataPath, const TessarinModel& iModel, const std::string& iRunSettings) {
  return FigureSubtitle(iDataPath, iModel.mPops, iModel.mPopNames, iModel.mLinkages, iModel.GetNumCols(), iRunSettings);
}

std::string FigureSubtitle(const std::string& iDataPath, const Partition& iPops,
                           const std::vector<std::string>& iPopNames, const Partition& iLinkages, std::size_t iNumLoci,
                           const std::string& iRunSettings) {
  std::string theFolder;
  std::string theName;
  yarl::SplitFolder(iDataPath, theFolder, theName);
  std::string theSubtitle = theName + "; " + DescribeGrouping(iPops, "population", "populations", iPopNames);
  // As many groups as loci means that no loci are grouped, so linkage is left out: 10 loci in 10
  // groups add nothing, 10 loci in 4 groups are described.
  if (iLinkages.GetNumParts() != static_cast<int>(iNumLoci)) {
    theSubtitle += "; " + DescribeGrouping(iLinkages, "linkage group", "linkage groups");
  }
  if (!iRunSettings.empty()) theSubtitle += "; " + iRunSettings;
  return theSubtitle;
}
