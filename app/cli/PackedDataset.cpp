/*
 * Reads SNP data into a PackedDataset and cuts it down step by step: isolates with missing data,
 * loci with missing data, groupings, lineages, clone correction. The order matters, since each
 * step counts the rows and sites the one before it left. The rows of the store, the isolates'
 * names and the population sizes describe the same isolates in the same order, so a step that
 * drops rows has to cut them together. PackedSettingsOf then copies the outcome into the settings
 * of a run.
 */
#include "cli/PackedDataset.h"

#include <algorithm>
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
#include "clonality/FirstOfEachGroup.h"
#include "formats/PopMap.h"
#include "formats/VcfReader.h"
#include "snp/PackedGenotypeNumbers.h"
#include "snp/PackedMissing.h"
#include "snp/PackedVcfReading.h"

namespace {

// Zero jobs stands for --jobs not given and becomes the number of cores available.
unsigned int JobsOf(const DatasetOptions& iOptions) {
  return iOptions.mNumJobs != 0 ? iOptions.mNumJobs : yarl::AvailableCores();
}

// all_of is true for an empty list, so data without isolates or loci also end in the callers'
// UsageError.
bool IsEveryOne(const std::vector<char>& iFlags) {
  return std::all_of(iFlags.begin(), iFlags.end(), [](char c) { return c != 0; });
}

// Leaves out the isolates with missing data, with their names; a map's
// population left with no isolate goes with its name.
void ExcludeIsolatesWithMissing(PackedGenotypes& ioData, std::vector<std::string>& ioNames, PopMapGrouping* ioMap) {
  const std::vector<char> theMissing = PackedRowsWithMissing(ioData);
  if (IsEveryOne(theMissing)) throw UsageError(kEveryIsolateMissingMessage);
  std::vector<unsigned int> theKept;
  std::vector<std::string> theNames;
  for (unsigned int r = 0; r < theMissing.size(); ++r) {
    if (theMissing[r] != 0) continue;
    theKept.push_back(r);
    theNames.push_back(std::move(ioNames[r]));
  }
  ioNames = std::move(theNames);
  if (ioMap != nullptr) {
    // The map's populations are consecutive rows, so one running index over theMissing serves them
    // all. With sizes {3, 2} and flags 0,1,0,1,1 the first population keeps 2 isolates and the
    // second none, which leaves sizes {2} and the first name.
    std::vector<int> theSizes;
    std::vector<std::string> thePopNames;
    std::size_t theRow = 0;
    for (std::size_t p = 0; p < ioMap->mPopSizes.size(); ++p) {
      int theNumKept = 0;
      // theRow moves on for dropped isolates too; otherwise the next population would be counted
      // from the wrong flags.
      for (int k = 0; k < ioMap->mPopSizes[p]; ++k) theNumKept += theMissing[theRow++] == 0 ? 1 : 0;
      if (theNumKept == 0) continue;
      theSizes.push_back(theNumKept);
      thePopNames.push_back(ioMap->mPopNames[p]);
    }
    ioMap->mPopSizes = std::move(theSizes);
    ioMap->mPopNames = std::move(thePopNames);
  }
  if (theKept.size() != ioData.NumSamples()) ioData = ioData.Rows(theKept);
}

// Runs after the isolates are excluded, so a locus whose gaps were all in dropped isolates is
// kept. The names and the map need no change, as the rows stay.
void ExcludeLociWithMissing(PackedGenotypes& ioData) {
  const std::vector<char> theMissing = PackedSitesWithMissing(ioData);
  if (IsEveryOne(theMissing)) throw UsageError(kEveryLocusMissingMessage);
  std::vector<std::size_t> theKept;
  for (std::size_t k = 0; k < theMissing.size(); ++k) {
    if (theMissing[k] == 0) theKept.push_back(k);
  }
  if (theKept.size() != ioData.NumSites()) ioData = ioData.Subset(theKept);
}

// Keeps the first isolate of each multilocus genotype, or of each lineage
// when iLineages gives them, in each population.
void CloneCorrect(PackedDataset& ioDataset, const std::vector<unsigned int>& iLineages) {
  // Taken before the rows are cut, because NumSamples() gives the smaller number afterwards.
  ioDataset.mNumBeforeCloneCorrection = static_cast<unsigned int>(ioDataset.mGenotypes.NumSamples());
  // An empty list means that no lineages were called; isolates are then grouped by identical
  // genotype.
  const bool isByLineage = !iLineages.empty();
  if (isByLineage) ioDataset.mCloneGroupName = "multilocus lineage";
  const KeptIsolates theKept =
      FirstOfEachGroup(ioDataset.mPops, isByLineage ? iLineages : PackedGenotypeOfRows(ioDataset.mGenotypes));
  std::vector<std::string> theNames;
  // mRows indexes the rows as they were before the cut. Names, lineages and genotypes are picked
  // through it in the same order, so entry i of each still describes one isolate. Moving the names
  // out relies on a row being listed once.
  for (const unsigned int r : theKept.mRows) {
    theNames.push_back(std::move(ioDataset.mNames.mIsolates[r]));
    if (isByLineage) ioDataset.mNames.mLineages.push_back(iLineages[r]);
  }
  ioDataset.mNames.mIsolates = std::move(theNames);
  if (theKept.mRows.size() != ioDataset.mGenotypes.NumSamples()) {
    ioDataset.mGenotypes = ioDataset.mGenotypes.Rows(theKept.mRows);
  }
  ioDataset.mPops.SetNumElements(static_cast<int>(theKept.mRows.size()));
  ioDataset.mPops.SetParts(theKept.mPopSizes);
}

}  // namespace

bool TakesPackedDataset(const DatasetOptions& iOptions) { return IsSnpDataFile(iOptions); }

PackedDataset LoadPackedDataset(const DatasetOptions& iOptions, std::ostream& ioErr) {
  // The parsed sizes are dropped here: the call is made for its UsageError, so that a malformed
  // list is told before a long read. ApplyGrouping uses the lists later, when the counts are
  // known.
  if (!iOptions.mLinkageGroups.empty()) ParseSizeList(iOptions.mLinkageGroups, "--linkage-groups");
  if (!iOptions.mPopulations.empty()) ParseSizeList(iOptions.mPopulations, "--populations");
  if (!iOptions.mPopulations.empty() && !iOptions.mPopMapPath.empty()) {
    throw UsageError("--pop-map: give either --populations or --pop-map");
  }
  std::optional<PopMapGrouping> theMap;
  std::function<std::vector<std::size_t>(const std::vector<std::string>&)> theChooser;
  if (!iOptions.mPopMapPath.empty()) {
    // The reader calls this with the samples' names and gets back the rows to load. The map is
    // kept in theMap on the way, since its names and sizes are needed after the read. Without
    // --pop-map the function stays empty.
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
  PackedDataset theDataset{std::move(*theData), {}, {}, {}, false, false, 0, "multilocus genotype"};
  DatasetNames& theNames = theDataset.mNames;
  if (theMap) {
    // theSampleNames is indexed by the map's rows, which follow the map's order and not the
    // file's: rows {4, 0} name the file's fifth and first samples.
    for (const std::size_t theRow : theMap->mRows) theNames.mIsolates.push_back(theSampleNames[theRow]);
  } else {
    theNames.mIsolates = std::move(theSampleNames);
  }
  PackedGenotypes& theGenotypes = theDataset.mGenotypes;
  if (iOptions.mExcludeIsolates) {
    // The map goes along so that its sizes still add up to the rows left when SetParts uses them
    // below.
    ExcludeIsolatesWithMissing(theGenotypes, theNames.mIsolates, theMap ? &*theMap : nullptr);
    theDataset.mExcludeIso = true;
  }
  if (iOptions.mExcludeLoci) {
    ExcludeLociWithMissing(theGenotypes);
    theDataset.mExcludeLoci = true;
  }
  // The groupings count what remains.
  Partition& theLinkages = theDataset.mLinkages;
  theLinkages.SetNumElements(static_cast<int>(theGenotypes.NumSites()));
  // The default of one group a site is set first and stands unless --linkage-groups gives sizes.
  theLinkages.SplitAll();
  ApplyGrouping(theLinkages, iOptions.mLinkageGroups, "--linkage-groups", static_cast<int>(theGenotypes.NumSites()), 2,
                "loci");
  Partition& thePops = theDataset.mPops;
  thePops.SetNumElements(static_cast<int>(theGenotypes.NumSamples()));
  thePops.MergeAll();
  ApplyGrouping(thePops, iOptions.mPopulations, "--populations", static_cast<int>(theGenotypes.NumSamples()), 1,
                "isolates");
  if (theMap) {
    // With a map, --populations is empty, as both together were refused above, so the partition is
    // still one population here and takes the map's sizes.
    thePops.SetParts(theMap->mPopSizes);
    theNames.mPopulations = theMap->mPopNames;
  } else {
    // Numbered after the grouping, when the number of populations is settled: three populations
    // are named 1, 2 and 3.
    for (int p = 1; p <= thePops.GetNumParts(); ++p) theNames.mPopulations.push_back(std::to_string(p));
  }
  // Lineages are called on what remains, before the clone correction keeps
  // one isolate of each.
  std::vector<unsigned int> theLineages;
  // Without a threshold or a function to call them, the list stays empty, which CloneCorrect reads
  // as grouping by genotype.
  if (iOptions.mHasThreshold && iOptions.mPackedLineages) {
    theLineages = iOptions.mPackedLineages(theGenotypes, JobsOf(iOptions));
  }
  if (iOptions.mCloneCorrect) {
    CloneCorrect(theDataset, theLineages);
  } else {
    // Without the correction the list already has the rows' order; CloneCorrect fills mLineages
    // itself, for the isolates it keeps.
    theNames.mLineages = std::move(theLineages);
  }
  return theDataset;
}

PackedRunSettings PackedSettingsOf(const PackedDataset& iDataset, const DatasetOptions& iOptions) {
  PackedRunSettings theSettings;
  theSettings.mPops = iDataset.mPops;
  theSettings.mLinkages = iDataset.mLinkages;
  theSettings.mIsMissingFixed = iOptions.mFixMissing;
  theSettings.mExcludeLoci = iDataset.mExcludeLoci;
  theSettings.mExcludeIso = iDataset.mExcludeIso;
  theSettings.mNumBeforeCloneCorrection = iDataset.mNumBeforeCloneCorrection;
  // This is the present number of isolates even when no clone correction was made; a count of 0
  // before the correction tells that case apart.
  theSettings.mNumAfterCloneCorrection = static_cast<unsigned int>(iDataset.mGenotypes.NumSamples());
  theSettings.mNumJobs = JobsOf(iOptions);
  theSettings.mCloneGroupName = iDataset.mCloneGroupName;
  theSettings.mPopNames = ShownPopulationNames(iDataset.mNames.mPopulations);
  return theSettings;
}
