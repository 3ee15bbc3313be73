#include "cli/PackedDataset.h"

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "Error.h"
#include "Jobs.h"
#include "cli/SnpDiversityCommand.h"
#include "cli/UsageError.h"
#include "formats/PopMap.h"
#include "formats/VcfReader.h"
#include "snp/PackedVcfReading.h"

bool TakesPackedDataset(const DatasetOptions& iOptions) {
  // Lineages called by a distance threshold are found on the text table.
  return IsSnpDataFile(iOptions) && !iOptions.mExcludeIsolates && !iOptions.mExcludeLoci && !iOptions.mCloneCorrect &&
         !iOptions.mHasThreshold;
}

PackedDataset LoadPackedDataset(const DatasetOptions& iOptions, std::ostream& ioErr) {
  if (!iOptions.mLinkageGroups.empty()) ParseSizeList(iOptions.mLinkageGroups, "--linkage-groups");
  if (!iOptions.mPopulations.empty()) ParseSizeList(iOptions.mPopulations, "--populations");
  if (!iOptions.mPopulations.empty() && !iOptions.mPopMapPath.empty()) {
    throw UsageError("--pop-map: give either --populations or --pop-map");
  }
  std::optional<PopMapGrouping> theMap;
  std::function<std::vector<std::size_t>(const std::vector<std::string>&)> theChooser;
  if (!iOptions.mPopMapPath.empty()) {
    theChooser = [&](const std::vector<std::string>& iNames) {
      theMap = ReadPopMapGrouping(iOptions.mPopMapPath, iNames, ioErr);
      return theMap->mRows;
    };
  }
  std::vector<std::string> theSampleNames;
  std::optional<PackedGenotypes> theData;
  VcfNotes theNotes;
  try {
    theData.emplace(ReadPackedVcf(iOptions.mDataPath, theChooser, &theNotes, &theSampleNames));
  } catch (const UsageError&) {
    throw;  // the map's mistakes, found once the samples' names are read
  } catch (const yarl::Error&) {
    ioErr << "Error: The datafile cannot be loaded!" << std::endl;  // then the reason, as the session says it
    throw;
  }
  for (const std::string& theNote : DescribeVcfNotes(theNotes)) ioErr << "Note: " << theNote << std::endl;
  Partition theLinkages;
  theLinkages.SetNumElements(static_cast<int>(theData->NumSites()));
  theLinkages.SplitAll();
  ApplyGrouping(theLinkages, iOptions.mLinkageGroups, "--linkage-groups", static_cast<int>(theData->NumSites()), 2,
                "loci");
  Partition thePops;
  thePops.SetNumElements(static_cast<int>(theData->NumSamples()));
  thePops.MergeAll();
  ApplyGrouping(thePops, iOptions.mPopulations, "--populations", static_cast<int>(theData->NumSamples()), 1,
                "isolates");
  DatasetNames theNames;
  if (theMap) {
    thePops.SetParts(theMap->mPopSizes);
    for (const std::size_t theRow : theMap->mRows) theNames.mIsolates.push_back(theSampleNames[theRow]);
    theNames.mPopulations = theMap->mPopNames;
  } else {
    theNames.mIsolates = std::move(theSampleNames);
    for (int p = 1; p <= thePops.GetNumParts(); ++p) theNames.mPopulations.push_back(std::to_string(p));
  }
  return PackedDataset{std::move(*theData), std::move(thePops), std::move(theLinkages), std::move(theNames)};
}

PackedRunSettings PackedSettingsOf(const PackedDataset& iDataset, const DatasetOptions& iOptions) {
  PackedRunSettings theSettings;
  theSettings.mPops = iDataset.mPops;
  theSettings.mLinkages = iDataset.mLinkages;
  theSettings.mIsMissingFixed = iOptions.mFixMissing;
  theSettings.mNumJobs = iOptions.mNumJobs != 0 ? iOptions.mNumJobs : yarl::AvailableCores();
  theSettings.mPopNames = ShownPopulationNames(iDataset.mNames.mPopulations);
  return theSettings;
}
