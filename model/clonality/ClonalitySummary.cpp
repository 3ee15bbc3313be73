/*
 * Computes one row of clonality statistics for each population and a last row over all isolates.
 * SummarizeClonality turns the populations into row ranges, settles the rarefaction size, and
 * builds the groups and allele codes once for the whole model. SummarizeIsolates then fills a row
 * from three sources: indices from the group counts of its range, gene diversity from the allele
 * codes, and the association statistics from a diversity run on a copied model. Ranges include
 * both ends and number the rows of the whole working data, so the groups and codes serve each
 * range without renumbering.
 */
#include "clonality/ClonalitySummary.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Assert.h"
#include "clonality/DiversityIndices.h"
#include "data/AlleleCodes.h"
#include "RowsProgress.h"
#include "data/TessarinModel.h"

namespace {

constexpr double kUndefined = std::numeric_limits<double>::quiet_NaN();

// The statistic of that name among those of a diversity run.
StatSummary FindStat(const std::vector<StatSummary>& iStats, const char* iName) {
  // The name must match the one the diversity run gives its statistic exactly; end() can't be
  // dereferenced.
  const auto theStat =
      std::find_if(iStats.begin(), iStats.end(), [iName](const StatSummary& s) { return s.mName == iName; });
  YARL_ASSERT(theStat != iStats.end());
  return *theStat;
}

// Nei's gene diversity of rows iFirst to iLast averaged over the loci where
// it is defined. A missing cell adds nothing (a diploid cell is missing when
// either of its alleles is); a locus's counts are summed in the order of the
// alleles' texts, as the text table keys them, so the sum is the same to the
// last bit.
double MeanGeneDiversity(const AlleleCodes& iCodes, unsigned int iFirst, unsigned int iLast) {
  double theSum = 0.0;
  int theNumLoci = 0;
  std::vector<int> theCodeCounts;
  std::vector<int> theAlleleCounts;
  for (std::size_t k = 0; k < iCodes.NumCols(); ++k) {
    // Zeroes the counts for the new locus and resizes them, since the number of alleles differs
    // between loci.
    theCodeCounts.assign(iCodes.NumAlleles(k), 0);
    for (unsigned int r = iFirst; r <= iLast; ++r) {
      if (iCodes.IsMissing(r, k)) continue;
      for (std::size_t a = 0; a < iCodes.Ploidy(); ++a) ++theCodeCounts[iCodes.Allele(r, k, a)];
    }
    theAlleleCounts.clear();
    for (const std::uint32_t theCode : iCodes.CodesInTextOrder(k)) {
      if (theCodeCounts[theCode] > 0) theAlleleCounts.push_back(theCodeCounts[theCode]);
    }
    const double theDiversity = NeiGeneDiversity(theAlleleCounts);
    // An undefined locus leaves both the sum and the divisor: diversities 0.5, NaN and 0.7 average
    // to 1.2 / 2 = 0.6. A locus with one allele typed at least twice is defined as 0 and does
    // lower the mean.
    if (std::isnan(theDiversity)) continue;
    theSum += theDiversity;
    ++theNumLoci;
  }
  return theNumLoci == 0 ? kUndefined : theSum / theNumLoci;
}

SummaryRow SummarizeIsolates(const TessarinModel& iModel, const AlleleCodes& iCodes,
                             const std::vector<unsigned int>& iGroupOfRow,
                             unsigned int iFirst, unsigned int iLast, int iRarefyTo, long iNumRandomizations,
                             yarl::RowsProgress* ioProgress, DiversityPiece* ioPiece) {
  // The copy serves the isolate count and the diversity run. Groups and codes are still indexed by
  // the rows of iModel, so the calls below that use them take iFirst and iLast.
  std::unique_ptr<TessarinModel> thePop = iModel.CopyIsolates(iFirst, iLast, iModel.Rng().GetState());
  thePop->SetProgress(ioProgress);
  SummaryRow theRow;
  theRow.mNumIsolates = thePop->GetNumRows();
  const std::vector<int> theCounts = GroupCounts(iGroupOfRow, iFirst, iLast);
  theRow.mNumGenotypes = static_cast<int>(theCounts.size());
  // Rarefy requires a sample no larger than the isolates counted. With g = 10, a row of 7 isolates
  // in 5 genotypes therefore reports 5 expected genotypes and an undefined standard error.
  if (theRow.mNumIsolates < static_cast<unsigned int>(iRarefyTo)) {
    theRow.mExpectedGenotypes = theRow.mNumGenotypes;
    theRow.mExpectedStdError = kUndefined;
  } else {
    const Rarefaction theRarefied = Rarefy(theCounts, iRarefyTo);
    theRow.mExpectedGenotypes = theRarefied.mExpected;
    theRow.mExpectedStdError = theRarefied.mStdError;
  }
  theRow.mShannon = ShannonIndex(theCounts);
  theRow.mStoddartTaylor = StoddartTaylorIndex(theCounts);
  theRow.mSimpson = SimpsonIndex(theCounts);
  theRow.mEvenness = EvennessE5(theCounts);
  theRow.mGeneDiversity = MeanGeneDiversity(iCodes, iFirst, iLast);
  std::ostringstream theStatsFile;
  // A stream without a buffer drops what is written to it; only the returned statistics are used
  // here.
  std::ostream theDiscard(nullptr);
  const std::vector<StatSummary> theStats =
      thePop->CalcDiversity(false, iNumRandomizations, false, theStatsFile, theDiscard, theDiscard, ioPiece);
  theRow.mIndexAssoc = FindStat(theStats, "IndAssoc");
  theRow.mRBarD = FindStat(theStats, "rBarD");
  return theRow;
}

}  // namespace

// The map gives each group its position in theCounts, which is the size of theCounts when the
// group is first met; emplace leaves a known group's position alone. Groups 7, 3, 7, 5 give the
// counts 2, 1, 1.
std::vector<int> GroupCounts(const std::vector<unsigned int>& iGroupOfRow, unsigned int iFirst, unsigned int iLast) {
  std::map<unsigned int, std::size_t> theIndex;
  std::vector<int> theCounts;
  for (unsigned int r = iFirst; r <= iLast; ++r) {
    const auto [theEntry, isNew] = theIndex.emplace(iGroupOfRow[r], theCounts.size());
    if (isNew) theCounts.push_back(0);
    ++theCounts[theEntry->second];
  }
  return theCounts;
}

// A g set by the user is returned as it is, even below kMinRarefaction. Otherwise sizes 25 and 14
// give 14, while 25 and 8 give 10, and the population of 8 is then not rarefied.
int RarefactionSize(const std::vector<unsigned int>& iPopSizes, const SummarySettings& iSettings) {
  if (iSettings.mRarefyTo > 0) return iSettings.mRarefyTo;
  YARL_ASSERT(!iPopSizes.empty());
  const unsigned int theSmallest = *std::min_element(iPopSizes.begin(), iPopSizes.end());
  return std::max(SummarySettings::kMinRarefaction, static_cast<int>(theSmallest));
}

ClonalitySummary SummarizeClonality(const TessarinModel& iModel, const SummarySettings& iSettings) {
  YARL_ASSERT(iSettings.mNumRandomizations >= 0 && iSettings.mRarefyTo >= 0);
  // Each row's name and first and last isolates: the populations, then all.
  struct RowIsolates {
    std::string mName;
    unsigned int mFirst;
    unsigned int mLast;
  };
  std::vector<RowIsolates> theRows;
  std::vector<unsigned int> theSizes;
  for (int p = 0; p < iModel.mPops.GetNumParts(); ++p) {
    int theFirst = 0;
    int theLast = 0;
    iModel.mPops.GetBounds(p, theFirst, theLast);
    theRows.push_back({iModel.PopulationName(p), static_cast<unsigned int>(theFirst), static_cast<unsigned int>(theLast)});
    theSizes.push_back(static_cast<unsigned int>(theLast - theFirst + 1));
  }
  // Total gets no entry in theSizes, so the default g depends on the populations alone.
  theRows.push_back({"Total", 0, iModel.GetNumRows() - 1});

  ClonalitySummary theSummary;
  theSummary.mRarefyTo = RarefactionSize(theSizes, iSettings);
  theSummary.mNumRandomizations = iSettings.mNumRandomizations;
  theSummary.mCountsLineages = !iSettings.mLineageOfRow.empty();
  YARL_ASSERT(!theSummary.mCountsLineages || iSettings.mLineageOfRow.size() == iModel.GetNumRows());
  // Groups are numbered over the whole model, so a genotype found in two populations counts once
  // in each of their rows and once in Total, which can be less than the sum of the rows.
  const std::vector<unsigned int> theGroups =
      theSummary.mCountsLineages ? iSettings.mLineageOfRow : iModel.GenotypeOfRows();
  std::optional<yarl::RowsProgress> theProgress;
  if (iModel.GetProgress() != nullptr) theProgress.emplace(*iModel.GetProgress(), static_cast<long>(theRows.size()));
  const bool isPiece = iSettings.mFirstReplicate > 0;
  const AlleleCodes theCodes(iModel);
  for (std::size_t r = 0; r < theRows.size(); ++r) {
    if (theProgress) theProgress->StartRow(static_cast<long>(r));
    // Each row needs its own piece, because its tally is moved into mRowTallies below, in the same
    // order as mRows.
    DiversityPiece thePiece;
    thePiece.mFirst = iSettings.mFirstReplicate;
    thePiece.mLast = iSettings.mLastReplicate;
    theSummary.mRows.push_back(SummarizeIsolates(iModel, theCodes, theGroups, theRows[r].mFirst, theRows[r].mLast, theSummary.mRarefyTo,
                                                 iSettings.mNumRandomizations, theProgress ? &*theProgress : nullptr,
                                                 isPiece ? &thePiece : nullptr));
    theSummary.mRows.back().mName = theRows[r].mName;
    if (isPiece) theSummary.mRowTallies.push_back(std::move(thePiece.mTally));
  }
  return theSummary;
}
