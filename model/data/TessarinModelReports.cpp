// The description of what was analysed: the settings report, the listing of
// the working table, and the heads of the statistics, pairwise, plot, theta
// and summary files, which all open with the settings and the listing.
#include <algorithm>
#include <cstring>
#include <functional>
#include <iomanip>
#include <ostream>
#include <string>

#include "data/ResultFileHead.h"
#include "data/TessarinModel.h"

namespace {

// The third settings line, indexed by [loci excluded][isolates excluded].
const char* const kDataIncludedText[2][2] = {
    {"All datapoints included", "Isolates with missing data excluded"},
    {"Loci with missing data excluded", "Loci with missing data excluded, Isolates with missing data excluded"},
};

// The narrowest listing column: room for a three-digit locus number.
constexpr std::size_t kMinListingWidth = 3;

// The longest line of a grouping written in full where a short one may stand.
constexpr std::size_t kMaxGroupingLine = 80;

// One grouping as "There are n <plural>: 1-3 4 5-6 ", every range followed
// by a space, numbers counted from 1. When iIsCompact, a grouping of one
// element per group whose line would be longer than kMaxGroupingLine is
// written "There are n <plural> of one <element> each".
void PrintGrouping(std::ostream& oStream, const Partition& iGrouping, const char* iSingular, const char* iPlural,
                   const char* iElement, bool iIsCompact) {
  const int theNumParts = iGrouping.GetNumParts();
  std::string theLine = theNumParts == 1 ? std::string("There is 1 ") + iSingular + ": "
                                         : "There are " + std::to_string(theNumParts) + " " + iPlural + ": ";
  bool isEverySingle = true;
  for (int i = 0; i < theNumParts; ++i) {
    int theFirst = 0;
    int theLast = 0;
    iGrouping.GetBounds(i, theFirst, theLast);
    theLine += std::to_string(theFirst + 1);
    if (theLast != theFirst) theLine += "-" + std::to_string(theLast + 1);
    theLine += " ";
    isEverySingle = isEverySingle && theLast == theFirst;
  }
  if (iIsCompact && isEverySingle && theLine.size() > kMaxGroupingLine) {
    theLine = "There are " + std::to_string(theNumParts) + " " + iPlural + " of one " + iElement + " each";
  }
  oStream << theLine << std::endl;
}

// A result file title underlined by hyphens of its length, then an empty line.
void WriteTitle(std::ostream& oStream, const std::string& iTitle) {
  oStream << iTitle << std::endl << std::string(iTitle.size(), '-') << std::endl << std::endl;
}

}  // namespace

void WriteSettingsReport(std::ostream& oStream, const Partition& iLinkages, const Partition& iPops,
                         bool iExcludeLoci, bool iExcludeIso, bool iIsCompact) {
  PrintGrouping(oStream, iLinkages, "linkage group", "linkage groups", "locus", iIsCompact);
  PrintGrouping(oStream, iPops, "population", "populations", "isolate", iIsCompact);
  oStream << kDataIncludedText[iExcludeLoci ? 1 : 0][iExcludeIso ? 1 : 0] << "." << std::endl;
}

void WritePopulationNames(std::ostream& oStream, const std::vector<std::string>& iPopNames) {
  if (iPopNames.empty()) return;
  oStream << "Populations named:";
  for (std::size_t p = 0; p < iPopNames.size(); ++p) {
    oStream << (p == 0 ? " " : ", ") << p + 1 << " " << iPopNames[p];
  }
  oStream << "." << std::endl;
}

std::string TessarinModel::PopulationName(int p) const {
  const auto theIndex = static_cast<std::size_t>(p);
  return theIndex < mPopNames.size() ? mPopNames[theIndex] : std::to_string(p + 1);
}

void WriteCloneCorrection(std::ostream& oStream, unsigned int iNumKept, unsigned int iNumBefore,
                          const std::string& iGroupName) {
  oStream << "Clone corrected: kept " << iNumKept << " of " << iNumBefore << " isolates (the first of each "
          << iGroupName << " in each population)." << std::endl;
}

void WriteRunRecord(std::ostream& oStream, const RunRecord& iRecord) {
  for (const std::string& theLine : iRecord.mLines) oStream << theLine << std::endl;
}

void TessarinModel::PrintSettings(std::ostream& oSettingsStream) const {
  WriteSettingsReport(oSettingsStream, mLinkages, mPops, mExcludeLoci, mExcludeIso, mRunRecord.mIsCompact);
  WritePopulationNames(oSettingsStream, mPopNames);
  if (IsCloneCorrected()) {
    WriteCloneCorrection(oSettingsStream, mNumAfterCloneCorrection, mNumBeforeCloneCorrection, mCloneGroupName);
  }
}

void WriteListing(std::ostream& ioOutStream, unsigned int iNumRows, unsigned int iNumCols,
                  const std::function<std::string(unsigned int, unsigned int)>& iCell) {
  std::size_t theWidth = kMinListingWidth;
  for (unsigned int i = 0; i < iNumRows; ++i) {
    for (unsigned int j = 0; j < iNumCols; ++j) theWidth = std::max(theWidth, iCell(i, j).size());
  }
  const auto theFieldWidth = static_cast<int>(theWidth + 1);

  ioOutStream << "Iso   Loci: " << std::right;
  for (unsigned int j = 1; j <= iNumCols; ++j) ioOutStream << std::setw(theFieldWidth) << j;
  ioOutStream << std::endl << std::endl;
  for (unsigned int i = 0; i < iNumRows; ++i) {
    ioOutStream << std::setw(3) << i + 1 << "       : ";
    for (unsigned int j = 0; j < iNumCols; ++j) ioOutStream << std::setw(theFieldWidth) << iCell(i, j);
    ioOutStream << std::endl;
  }
}

void TessarinModel::PrintDataSet(std::ostream& ioOutStream) const {
  WriteListing(ioOutStream, GetNumRows(), GetNumCols(),
               [this](unsigned int i, unsigned int j) { return std::string(GetDataString(i, j)); });
}

void WriteFileOpening(std::ostream& oStream, const std::string& iTitle,
                      const std::function<void(std::ostream&)>& iSettings,
                      const std::function<void(std::ostream&)>& iListing) {
  if (!iTitle.empty()) WriteTitle(oStream, iTitle);
  iSettings(oStream);
  oStream << std::endl;
  iListing(oStream);
  oStream << std::endl;
  oStream << "---" << std::endl << std::endl;
  // Every statistic written after this keeps its decimal point and trailing
  // zeros, so columns of results read alike.
  oStream << std::showpoint;
}

void WriteStatsColumnHeads(std::ostream& oStream) {
  oStream << "Replicate\tNumDiff\tMaxFreq\tDiver\tPrCompat\t"
          << "IndAssoc\trBarD\trBarS" << std::endl
          << std::endl;
}

void TessarinModel::InitFileWithSettings(std::ostream& iFileStream) const {
  WriteFileOpening(
      iFileStream, "",
      [this](std::ostream& ioStream) {
        PrintSettings(ioStream);
        WriteRunRecord(ioStream, mRunRecord);
      },
      [this](std::ostream& ioStream) { PrintDataSet(ioStream); });
}

void TessarinModel::InitStatsFile(std::ostream& iStatsStream) const {
  WriteTitle(iStatsStream, kStatsFileTitle);
  InitFileWithSettings(iStatsStream);
  WriteStatsColumnHeads(iStatsStream);
}

void WritePairsColumnHeads(std::ostream& oStream, unsigned int iNumLoci) {
  oStream << "Replicate\t";
  for (unsigned int i = 1; i < iNumLoci; ++i) {
    for (unsigned int j = i + 1; j <= iNumLoci; ++j) oStream << i << "&" << j << "\t";
  }
  oStream << std::endl << std::endl;
}

void TessarinModel::InitPairsFile(std::ostream& iPairsStream) const {
  WriteTitle(iPairsStream, kPairsFileTitle);
  InitFileWithSettings(iPairsStream);
  WritePairsColumnHeads(iPairsStream, GetNumCols());
}

void WritePlotColumnHeads(std::ostream& oStream) {
  oStream << "#Loci_Sampled\tMean_#Genotypes\tStd_Error\tMean_Diversity\tStd_Error" << std::endl << std::endl;
}

void TessarinModel::InitPlotFile(std::ostream& ioPlotStream) const {
  WriteTitle(ioPlotStream, kPlotFileTitle);
  InitFileWithSettings(ioPlotStream);
  WritePlotColumnHeads(ioPlotStream);
}

void TessarinModel::InitSummaryFile(std::ostream& iSummaryStream) const {
  WriteTitle(iSummaryStream, "Clonality Summary:");
  InitFileWithSettings(iSummaryStream);
}

void TessarinModel::InitThetaFile(std::ostream& iThetaStream) const {
  WriteTitle(iThetaStream, "Calculation Theta bar, Observed Data:");
  InitFileWithSettings(iThetaStream);
}
