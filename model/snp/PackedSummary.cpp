/*
 * Builds a table of clonality figures, one row for each population and a last one for the whole
 * data. Isolates are grouped once, over all the data, by identical genotype or by lineages given
 * from outside, and each row then counts the groups within its own range. A population's isolates
 * are copied into a store of their own, from which the row gets its gene diversity and a diversity
 * run for the two association indices; the genotypic indices need only the group counts. Each
 * row's run starts from the same random state, so no row depends on those before it.
 */
#include "snp/PackedSummary.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Assert.h"
#include "RandomService.h"
#include "RowsProgress.h"
#include "clonality/ClonalitySummary.h"
#include "clonality/DiversityIndices.h"
#include "diversity/DiversityTally.h"
#include "snp/PackedAlleleCopies.h"
#include "snp/PackedGenotypeNumbers.h"
#include "snp/PackedStats.h"

namespace {

// Nei's gene diversity averaged over the loci where it is defined, the
// counts of a locus's alleles taken in the order of their texts, as the
// text table sums them.
double MeanGeneDiversity(const PackedGenotypes& iData) {
  // Both allele counts of the biallelic sites are taken in one call, two entries a site. They are
  // indexed by the site's place among its own kind, not by its overall number k.
  const std::vector<std::uint32_t> theBiallelic = BiallelicCopies(iData, 0, iData.NumSamples());
  double theSum = 0.0;
  int theNumLoci = 0;
  std::vector<int> theCounts;
  for (std::size_t k = 0; k < iData.NumSites(); ++k) {
    const std::size_t i = iData.IndexInKind(k);
    theCounts.clear();
    if (iData.IsBiallelic(k)) {
      for (std::size_t a = 0; a < 2; ++a) {
        // Alleles with no copies here are left out, so a site fixed among these isolates gives a
        // single count.
        if (theBiallelic[i * 2 + a] > 0) theCounts.push_back(static_cast<int>(theBiallelic[i * 2 + a]));
      }
    } else {
      const std::vector<std::uint32_t> theCopies = MultiAlleleCopies(iData, i, 0, iData.NumSamples());
      std::vector<std::pair<std::string, int>> theByText;
      for (std::size_t a = 0; a < theCopies.size(); ++a) {
        // The order is that of text, not of number: with 5 copies of allele 2 and 3 of allele 10,
        // "10" sorts before "2" and the counts become 3, 5. Sorting by number could change the
        // last bits of the floating-point result.
        if (theCopies[a] > 0) theByText.emplace_back(std::to_string(a), static_cast<int>(theCopies[a]));
      }
      std::sort(theByText.begin(), theByText.end());
      for (const auto& theEntry : theByText) theCounts.push_back(theEntry.second);
    }
    const double theDiversity = NeiGeneDiversity(theCounts);
    // An undefined locus leaves both the sum and the divisor alone: 0.5, not a number and 0.3
    // average to 0.4.
    if (std::isnan(theDiversity)) continue;
    theSum += theDiversity;
    ++theNumLoci;
  }
  return theNumLoci == 0 ? std::numeric_limits<double>::quiet_NaN() : theSum / theNumLoci;
}

StatSummary FindStat(const std::vector<StatSummary>& iStats, const char* iName) {
  const auto theStat =
      std::find_if(iStats.begin(), iStats.end(), [iName](const StatSummary& s) { return s.mName == iName; });
  YARL_ASSERT(theStat != iStats.end());
  return *theStat;
}

// iCounts: the isolates of each multilocus genotype or lineage among iData's rows.
SummaryRow SummarizeRows(const PackedGenotypes& iData, const std::vector<int>& iCounts,
                         const PackedRunSettings& iSettings, int iRarefyTo, long iNumRandomizations, long iRngState,
                         yarl::ProgressObserver* ioProgress, DiversityPiece* ioPiece) {
  const std::vector<int>& theCounts = iCounts;
  SummaryRow theRow;
  theRow.mNumIsolates = static_cast<unsigned int>(iData.NumSamples());
  theRow.mNumGenotypes = static_cast<int>(theCounts.size());
  // A row smaller than the common size cannot be rarefied to it, so it reports its observed count
  // with no standard error: 8 isolates in 5 groups with a target of 10 give 5. A row of exactly
  // the target size still goes through Rarefy. The cast needs iRarefyTo not to be negative.
  if (theRow.mNumIsolates < static_cast<unsigned int>(iRarefyTo)) {
    theRow.mExpectedGenotypes = theRow.mNumGenotypes;
    theRow.mExpectedStdError = std::numeric_limits<double>::quiet_NaN();
  } else {
    const Rarefaction theRarefied = Rarefy(theCounts, iRarefyTo);
    theRow.mExpectedGenotypes = theRarefied.mExpected;
    theRow.mExpectedStdError = theRarefied.mStdError;
  }
  theRow.mShannon = ShannonIndex(theCounts);
  theRow.mStoddartTaylor = StoddartTaylorIndex(theCounts);
  theRow.mSimpson = SimpsonIndex(theCounts);
  theRow.mEvenness = EvennessE5(theCounts);
  theRow.mGeneDiversity = MeanGeneDiversity(iData);
  // The diversity run of these isolates alone: one population, the linkage groups of the whole.
  PackedRunSettings theSettings = DefaultPackedSettings(iData);
  theSettings.mLinkages = iSettings.mLinkages;
  theSettings.mIsMissingFixed = iSettings.mIsMissingFixed;
  theSettings.mNumJobs = iSettings.mNumJobs;
  theSettings.mNumRandomizations = iNumRandomizations;
  yarl::RandomService theRng;
  theRng.SetSeed(iRngState);
  std::ostringstream theStatsFile;
  // A stream without a buffer drops whatever is written to it, so the run's two other outputs
  // vanish.
  std::ostream theDiscard(nullptr);
  const std::vector<StatSummary> theStats =
      CalcPackedDiversity(iData, theSettings, theRng, ioProgress, theDiscard, theDiscard, theStatsFile, ioPiece);
  theRow.mIndexAssoc = FindStat(theStats, "IndAssoc");
  theRow.mRBarD = FindStat(theStats, "rBarD");
  return theRow;
}

}  // namespace

PackedGenotypes PackedRows(const PackedGenotypes& iData, std::size_t iFirst, std::size_t iEnd) {
  // Words copied whole, unless among fewer isolates a multi-allelic site
  // could hold two alleles only, which AddSite packs as a biallelic one.
  if (iData.NumMulti() == 0) {
    // Row numbers iFirst to iEnd - 1: from 3 to 6 gives 3, 4, 5.
    std::vector<unsigned int> theRows(iEnd - iFirst);
    std::iota(theRows.begin(), theRows.end(), static_cast<unsigned int>(iFirst));
    return iData.Rows(theRows);
  }
  const auto thePloidy = static_cast<std::size_t>(iData.Ploidy());
  PackedGenotypes theRows(iEnd - iFirst, iData.Ploidy());
  // One buffer serves every site, as each pass overwrites all its entries. For diploids starting
  // at row 10, row 12 fills entries 4 and 5; for haploids the second allele of the cell is
  // ignored.
  std::vector<int> theAlleles((iEnd - iFirst) * thePloidy);
  for (std::size_t k = 0; k < iData.NumSites(); ++k) {
    for (std::size_t r = iFirst; r < iEnd; ++r) {
      const auto [a, b] = iData.Cell(r, k);
      theAlleles[(r - iFirst) * thePloidy] = a;
      if (thePloidy == 2) theAlleles[(r - iFirst) * thePloidy + 1] = b;
    }
    theRows.AddSite(iData.Chrom(k), iData.Position(k), theAlleles);
  }
  return theRows;
}

ClonalitySummary SummarizePackedClonality(const PackedGenotypes& iData, const PackedRunSettings& iSettings,
                                          const SummarySettings& iSummary, const yarl::RandomService& iRng,
                                          yarl::ProgressObserver* iProgress) {
  YARL_ASSERT(iSummary.mNumRandomizations >= 0 && iSummary.mRarefyTo >= 0);
  const int theNumPops = iSettings.mPops.GetNumParts();
  std::vector<unsigned int> theSizes;
  for (int p = 0; p < theNumPops; ++p) {
    int theFirst = 0;
    int theLast = 0;
    iSettings.mPops.GetBounds(p, theFirst, theLast);
    // Bounds include the last row, so 0 to 9 is 10 isolates.
    theSizes.push_back(static_cast<unsigned int>(theLast - theFirst + 1));
  }
  ClonalitySummary theSummary;
  // The size is settled from all the populations before any row is made, so that every row is
  // rarefied to the same number.
  theSummary.mRarefyTo = RarefactionSize(theSizes, iSummary);
  theSummary.mNumRandomizations = iSummary.mNumRandomizations;
  // Multilocus genotypes as every command counts them (identical cells), or
  // the lineages given in their place.
  theSummary.mCountsLineages = !iSummary.mLineageOfRow.empty();
  YARL_ASSERT(!theSummary.mCountsLineages || iSummary.mLineageOfRow.size() == iData.NumSamples());
  const std::vector<unsigned int> theGroups =
      theSummary.mCountsLineages ? iSummary.mLineageOfRow : PackedGenotypeOfRows(iData);
  std::optional<yarl::RowsProgress> theProgress;
  if (iProgress != nullptr) theProgress.emplace(*iProgress, static_cast<long>(theNumPops) + 1);
  // A first replicate of 0 means a whole run, with no tallies kept; pieces therefore number their
  // replicates from 1.
  const bool isPiece = iSummary.mFirstReplicate > 0;
  for (int p = 0; p <= theNumPops; ++p) {
    if (theProgress) theProgress->StartRow(p);
    yarl::ProgressObserver* const theRowProgress = theProgress ? &*theProgress : nullptr;
    // A piece computes only its replicates of each row and keeps their tally.
    DiversityPiece thePiece;
    thePiece.mFirst = iSummary.mFirstReplicate;
    thePiece.mLast = iSummary.mLastReplicate;
    DiversityPiece* const theRowPiece = isPiece ? &thePiece : nullptr;
    if (p == theNumPops) {
      const std::vector<int> theCounts =
          GroupCounts(theGroups, 0, static_cast<unsigned int>(iData.NumSamples() - 1));
      theSummary.mRows.push_back(SummarizeRows(iData, theCounts, iSettings, theSummary.mRarefyTo,
                                               iSummary.mNumRandomizations, iRng.GetState(), theRowProgress,
                                               theRowPiece));
      theSummary.mRows.back().mName = "Total";
    } else {
      int theFirst = 0;
      int theLast = 0;
      iSettings.mPops.GetBounds(p, theFirst, theLast);
      // The inclusive last row becomes the exclusive end that PackedRows expects.
      const PackedGenotypes thePop =
          PackedRows(iData, static_cast<std::size_t>(theFirst), static_cast<std::size_t>(theLast) + 1);
      // The groups are indexed by row of the whole data, so the bounds are used as they are and
      // not shifted to the copied store.
      const std::vector<int> theCounts =
          GroupCounts(theGroups, static_cast<unsigned int>(theFirst), static_cast<unsigned int>(theLast));
      theSummary.mRows.push_back(SummarizeRows(thePop, theCounts, iSettings, theSummary.mRarefyTo,
                                               iSummary.mNumRandomizations, iRng.GetState(), theRowProgress,
                                               theRowPiece));
      const auto theIndex = static_cast<std::size_t>(p);
      theSummary.mRows.back().mName =
          theIndex < iSettings.mPopNames.size() ? iSettings.mPopNames[theIndex] : std::to_string(p + 1);
    }
    // Pushed once a row, so the tallies stay in step with mRows. The piece is made anew on each
    // pass, and its tally can be moved out.
    if (isPiece) theSummary.mRowTallies.push_back(std::move(thePiece.mTally));
  }
  return theSummary;
}
