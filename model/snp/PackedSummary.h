// The clonality summary of SNP data in the packed store, row by row as the
// text table's summary makes it (ClonalitySummary): the genotypes grouped
// at distance 0 from the packed pair distances (O(n^2 L / 64)), eMLG and the
// genotypic indices from the group sizes, Hexp from allele counts (O(n L)),
// and Ia and rbarD from the packed diversity run of the row's isolates,
// randomised as that run does.
#pragma once

#include "Progress.h"
#include "clonality/ClonalitySummary.h"
#include "snp/PackedDiversity.h"
#include "snp/PackedGenotypes.h"

// The rows: the populations of iSettings in order, then "Total"; the
// multilocus lineages of iSummary.mLineageOfRow, when given, counted in
// place of the genotypes. Each row's
// randomisations start from the state ioRng has on entry, which is left as
// it is. iProgress (may be null) is told of the rows' randomisations as one
// count.
ClonalitySummary SummarizePackedClonality(const PackedGenotypes& iData, const PackedRunSettings& iSettings,
                                          const SummarySettings& iSummary, const yarl::RandomService& iRng,
                                          yarl::ProgressObserver* iProgress);

// The rows [iFirst, iEnd) of iData, as a store of their own.
PackedGenotypes PackedRows(const PackedGenotypes& iData, std::size_t iFirst, std::size_t iEnd);
