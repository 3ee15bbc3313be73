/*
 * Numbers the isolates by genotype and by lineage, for the model and for the packed store alike.
 * Genotype numbers become GenotypeGroups, the distances between the groups' first rows feed a
 * dendrogram, and cutting it at the threshold gives clusters of genotypes that LineagesOfRows maps
 * back to rows. This relies on one order throughout: unit g of the matrix and of the dendrogram is
 * genotype g.
 */
#include "clones/Lineages.h"

#include <utility>

#include "Assert.h"
#include "data/TessarinModel.h"
#include "snp/PackedDistances.h"
#include "snp/PackedGenotypeNumbers.h"
#include "snp/PackedGenotypes.h"

GenotypeGroups GroupGenotypes(const TessarinModel& iModel) { return GroupGenotypes(iModel.GenotypeOfRows()); }

GenotypeGroups GroupGenotypes(const PackedGenotypes& iData) { return GroupGenotypes(PackedGenotypeOfRows(iData)); }

DistanceMatrix GenotypeDistances(const PackedGenotypes& iData, DistanceMethod iMethod,
                                 const GenotypeGroups& iGenotypes, unsigned int iNumJobs) {
  // The first rows as a store of their own, unless every row is one.
  if (iGenotypes.mFirstRows.size() == iData.NumSamples()) return PackedIsolateDistances(iData, iMethod, iNumJobs);
  return PackedIsolateDistances(iData.Rows(iGenotypes.mFirstRows), iMethod, iNumJobs);
}

GenotypeGroups GroupGenotypes(std::vector<unsigned int> iOfRow) {
  GenotypeGroups theGroups;
  theGroups.mOfRow = std::move(iOfRow);
  for (unsigned int r = 0; r < theGroups.mOfRow.size(); ++r) {
    // A number equal to the count of genotypes so far is a new one: 0, 1, 0, 2 give the first rows
    // 0, 1 and 3. This works only for numbers given out in order of first appearance.
    if (theGroups.mOfRow[r] == theGroups.mFirstRows.size()) theGroups.mFirstRows.push_back(r);
  }
  return theGroups;
}

DistanceMatrix GenotypeDistances(const TessarinModel& iModel, const DistanceSettings& iSettings,
                                 const std::vector<unsigned int>& iRows) {
  return IsolateDistances(iModel, iSettings, iRows);
}

std::vector<unsigned int> LineagesOfRows(const GenotypeGroups& iGenotypes, const Dendrogram& iDendrogram,
                                         double iThreshold) {
  YARL_ASSERT(iDendrogram.mNumUnits == iGenotypes.mFirstRows.size());
  // MLGs are numbered by first row and clusters by first MLG, so the
  // clusters are numbered by first row too.
  const std::vector<std::size_t> theClusters = CutDendrogram(iDendrogram, iThreshold);
  std::vector<unsigned int> theLineages;
  theLineages.reserve(iGenotypes.mOfRow.size());
  // With genotypes 0, 1, 0, 2 and clusters 0, 0, 1, the rows get lineages 0, 0, 0, 1.
  for (const unsigned int g : iGenotypes.mOfRow) theLineages.push_back(static_cast<unsigned int>(theClusters[g]));
  return theLineages;
}

std::vector<unsigned int> MergedLineagesOfRows(const GenotypeGroups& iGenotypes, const DistanceMatrix& iDistances,
                                               const LineageSettings& iSettings) {
  const Dendrogram theDendrogram = ClusterByLinkage(iDistances, iSettings.mLinkage);
  // The first merge decides alone, because CutDendrogram stops at the first one beyond the
  // threshold.
  const bool isMerged =
      !theDendrogram.mMerges.empty() && theDendrogram.mMerges.front().mDistance <= iSettings.mThreshold;
  return isMerged ? LineagesOfRows(iGenotypes, theDendrogram, iSettings.mThreshold) : std::vector<unsigned int>();
}

std::vector<unsigned int> LineagesOfRows(const TessarinModel& iModel, const LineageSettings& iSettings) {
  const GenotypeGroups theGenotypes = GroupGenotypes(iModel);
  const DistanceMatrix theDistances = GenotypeDistances(iModel, iSettings.mDistance, theGenotypes.mFirstRows);
  // Returns a number for every row even when nothing merges, unlike MergedLineagesOfRows.
  return LineagesOfRows(theGenotypes, ClusterByLinkage(theDistances, iSettings.mLinkage), iSettings.mThreshold);
}
