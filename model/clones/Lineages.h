// Multilocus genotypes and multilocus lineages of a dataset's isolates.
//
// A multilocus genotype (MLG) is a set of isolates whose cells are identical
// at every locus (a diploid cell up to the order of its alleles, a missing
// cell equal to a missing cell only), as clone correction groups them.
// A multilocus lineage (MLL) is a cluster of MLGs that the chosen linkage
// merges while the linkage distance between them is at most the threshold.
#pragma once

#include <vector>

#include "clones/LinkageClustering.h"
#include "distance/GenotypeDistances.h"

class PackedGenotypes;
class TessarinModel;

// How MLGs are merged into MLLs.
struct LineageSettings {
  double mThreshold = 0.0;  // >= 0
  Linkage mLinkage = Linkage::kFarthest;
  DistanceSettings mDistance;
};

// The MLG of every row of the working data, and the first row of each MLG.
struct GenotypeGroups {
  std::vector<unsigned int> mOfRow;      // numbered from 0 by first row
  std::vector<unsigned int> mFirstRows;  // one per MLG, increasing
};

GenotypeGroups GroupGenotypes(const TessarinModel& iModel);
GenotypeGroups GroupGenotypes(const PackedGenotypes& iData);
// The groups of the genotype numbers of the rows (numbered from 0 by first row).
GenotypeGroups GroupGenotypes(std::vector<unsigned int> iOfRow);

// The distances between the rows iRows, in that order: every clustering of
// genotypes takes its distances from here.
DistanceMatrix GenotypeDistances(const TessarinModel& iModel, const DistanceSettings& iSettings,
                                 const std::vector<unsigned int>& iRows);
// The distances between the MLGs' first rows of SNP data in the packed
// store, by its word kernels spread over iNumJobs threads (the result does
// not depend on them).
DistanceMatrix GenotypeDistances(const PackedGenotypes& iData, DistanceMethod iMethod,
                                 const GenotypeGroups& iGenotypes, unsigned int iNumJobs);

// The MLL of every row, numbered from 0 in the order of their first rows.
// iGenotypes and iDendrogram: the MLGs and their clustering, when already at hand.
std::vector<unsigned int> LineagesOfRows(const GenotypeGroups& iGenotypes, const Dendrogram& iDendrogram,
                                         double iThreshold);
std::vector<unsigned int> LineagesOfRows(const TessarinModel& iModel, const LineageSettings& iSettings);
// The MLL of every row when the threshold merges at least two MLGs, else
// empty (the lineages are then the MLGs), whichever store holds the data.
// iDistances: between the MLGs' first rows, in order.
std::vector<unsigned int> MergedLineagesOfRows(const GenotypeGroups& iGenotypes, const DistanceMatrix& iDistances,
                                               const LineageSettings& iSettings);
