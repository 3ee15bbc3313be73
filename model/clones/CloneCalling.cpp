/*
 * Groups the isolates into genotypes, clusters these by each linkage and writes the outcome as the
 * clones file. Both CallClones overloads group the rows, measure distances between the genotypes'
 * first rows and hand both to ClusterGenotypes; pgen is added last, from the genotype numbers and
 * not the lineages. Numbers are held from 0 and written from 1. Arrays per linkage are indexed
 * through IndexOf.
 */
#include "clones/CloneCalling.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <utility>

#include "Assert.h"
#include "data/ResultFileHead.h"
#include "data/TessarinModel.h"

namespace {

// The position in kLinkages, which is also the index into mMerges and mSuggested; a linkage absent
// from the list would give the list's length.
std::size_t IndexOf(Linkage iLinkage) {
  return static_cast<std::size_t>(std::find(std::begin(kLinkages), std::end(kLinkages), iLinkage) -
                                  std::begin(kLinkages));
}

// Six significant digits: -12.3456789 becomes -12.3457.
std::string LogText(double iValue) {
  char theText[32];
  std::snprintf(theText, sizeof theText, "%.6g", iValue);
  return theText;
}

void WriteCloneSettings(std::ostream& oStream, const CloneCallSettings& iSettings) {
  oStream << "Distance\t" << MethodKeyword(iSettings.mDistance.mMethod) << '\n'
          << "Algorithm\t" << LinkageKeyword(iSettings.mLinkage) << '\n'
          << "Threshold\t" << (iSettings.mThreshold ? FormatDistance(*iSettings.mThreshold) : "none") << '\n';
  if (iSettings.mPgen) {
    oStream << "Allele frequencies for pgen\t" << (iSettings.mPgen->mByPopulation ? "population" : "all isolates")
            << '\n'
            << "psex\t" << (iSettings.mPgen->mPsex == PsexForm::kSingle ? "single" : "multiple") << '\n';
  }
}

// The lineages, merges and suggested thresholds of the genotypes from the
// distances between them: where the two stores' callings meet.
CloneCalling ClusterGenotypes(GenotypeGroups iGenotypes, const DistanceMatrix& iDistances,
                              const CloneCallSettings& iSettings) {
  // A NaN threshold fails here too, since its comparison is false.
  YARL_ASSERT(!iSettings.mThreshold || *iSettings.mThreshold >= 0.0);
  YARL_ASSERT(iDistances.mSize == iGenotypes.mFirstRows.size());
  CloneCalling theCalling;
  theCalling.mGenotypes = std::move(iGenotypes);
  for (std::size_t i = 0; i < iDistances.mSize; ++i) {
    // The upper triangle row by row: three genotypes give the pairs 0-1, 0-2, 1-2.
    for (std::size_t j = i + 1; j < iDistances.mSize; ++j) theCalling.mPairDistances.push_back(iDistances.At(i, j));
  }
  // Without a threshold this stays as it is, and each genotype is its own lineage.
  theCalling.mLineageOfRow = theCalling.mGenotypes.mOfRow;
  // Every linkage is clustered, even without a threshold, because the file lists the merges and
  // the suggestion of each; only the chosen one sets the lineages.
  for (const Linkage theLinkage : kLinkages) {
    const Dendrogram theDendrogram = ClusterByLinkage(iDistances, theLinkage);
    theCalling.mMerges[IndexOf(theLinkage)] = MergeDistances(theDendrogram);
    // The middle of the widest gap among the lower half of the merges: 0.1, 0.5, 0.6, 0.7 have
    // their widest at 0.1 to 0.5, which suggests 0.3.
    theCalling.mSuggested[IndexOf(theLinkage)] = SuggestedThreshold(theCalling.mMerges[IndexOf(theLinkage)]);
    if (iSettings.mThreshold && theLinkage == iSettings.mLinkage) {
      theCalling.mLineageOfRow = LineagesOfRows(theCalling.mGenotypes, theDendrogram, *iSettings.mThreshold);
    }
  }
  // Lineages are numbered from 0 without gaps, so the highest number plus one is their count: 0,
  // 1, 0, 2 make three. No rows leave it 0.
  for (const unsigned int theLineage : theCalling.mLineageOfRow) {
    theCalling.mNumLineages = std::max<std::size_t>(theCalling.mNumLineages, theLineage + 1u);
  }
  return theCalling;
}

}  // namespace

// Returns a reference into iCalling, which must outlive its use.
const std::vector<double>& MergesOf(const CloneCalling& iCalling, Linkage iLinkage) {
  return iCalling.mMerges[IndexOf(iLinkage)];
}

CloneCalling CallClones(const TessarinModel& iModel, const CloneCallSettings& iSettings) {
  GenotypeGroups theGenotypes = GroupGenotypes(iModel);
  const DistanceMatrix theDistances = GenotypeDistances(iModel, iSettings.mDistance, theGenotypes.mFirstRows);
  // The groups are moved away here, so the distances are computed before and pgen reads them from
  // theCalling.
  CloneCalling theCalling = ClusterGenotypes(std::move(theGenotypes), theDistances, iSettings);
  if (iSettings.mPgen) theCalling.mPgen = ComputePgen(iModel, theCalling.mGenotypes.mOfRow, *iSettings.mPgen);
  return theCalling;
}

CloneCalling CallClones(const PackedGenotypes& iData, const Partition& iPops, const CloneCallSettings& iSettings,
                        unsigned int iNumJobs) {
  GenotypeGroups theGenotypes = GroupGenotypes(iData);
  // Of the distance settings, only the method is used for the packed store.
  const DistanceMatrix theDistances = GenotypeDistances(iData, iSettings.mDistance.mMethod, theGenotypes, iNumJobs);
  CloneCalling theCalling = ClusterGenotypes(std::move(theGenotypes), theDistances, iSettings);
  if (iSettings.mPgen) theCalling.mPgen = ComputePgen(iData, iPops, theCalling.mGenotypes.mOfRow, *iSettings.mPgen);
  return theCalling;
}

// Both functions hold the model by reference and run only when the file is written, so the model
// must still exist then.
DataOpening OpeningOf(const TessarinModel& iModel) {
  return {[&iModel](std::ostream& ioStream) {
            iModel.PrintSettings(ioStream);
            WriteRunRecord(ioStream, iModel.mRunRecord);
          },
          [&iModel](std::ostream& ioStream) { iModel.PrintDataSet(ioStream); }};
}

void WriteClonesFile(std::ostream& oStream, const DataOpening& iOpening, const Partition& iPops,
                     const CloneCalling& iCalling, const CloneCallSettings& iSettings,
                     const std::vector<std::string>& iIsolateNames, const std::vector<std::string>& iPopNames) {
  YARL_ASSERT(iIsolateNames.size() == iCalling.mGenotypes.mOfRow.size());
  WriteFileOpening(
      oStream, "Clones:",
      [&](std::ostream& ioStream) {
        iOpening.mSettings(ioStream);
        WriteCloneSettings(ioStream, iSettings);
      },
      iOpening.mListing);

  // The two extra columns depend on the same condition as the cells below, which keeps header and
  // rows equally wide.
  oStream << "isolate\tpopulation\tMLG\tMLL" << (iCalling.mPgen ? "\tlog.pgen\tpsex" : "") << '\n';
  for (int p = 0; p < iPops.GetNumParts(); ++p) {
    int theFirst = 0;
    int theLast = 0;
    iPops.GetBounds(p, theFirst, theLast);
    // The bounds are inclusive: the last row belongs to the population.
    for (auto r = static_cast<std::size_t>(theFirst); r <= static_cast<std::size_t>(theLast); ++r) {
      oStream << iIsolateNames[r] << '\t' << iPopNames[static_cast<std::size_t>(p)] << '\t'
              << iCalling.mGenotypes.mOfRow[r] + 1 << '\t' << iCalling.mLineageOfRow[r] + 1;
      // Both values are held as logarithms; log.pgen is written as one, while psex goes through
      // FormatLogProbability.
      if (iCalling.mPgen) {
        oStream << '\t' << LogText(iCalling.mPgen->mLogPgen[r]) << '\t'
                << FormatLogProbability(iCalling.mPgen->mLogPsex[r]);
      }
      oStream << '\n';
    }
  }
  oStream << '\n' << "algorithm\tmerges\n";
  for (const Linkage theLinkage : kLinkages) {
    oStream << LinkageKeyword(theLinkage);
    // One cell per merge, so the line's length varies and a linkage without merges has its keyword
    // alone.
    for (const double theMerge : MergesOf(iCalling, theLinkage)) oStream << '\t' << FormatDistance(theMerge);
    oStream << '\n';
  }
  oStream << '\n';
  for (const Linkage theLinkage : kLinkages) {
    oStream << "suggested\t" << LinkageKeyword(theLinkage) << '\t'
            << FormatDistance(iCalling.mSuggested[IndexOf(theLinkage)]) << '\n';
  }
}
