// Linkage disequilibrium statistics of the working data: the genotype counts,
// the proportion of compatible pairs of loci, the index of association,
// rBarD and rBarS. Variances are population variances (divisor N); all
// distances are relaxed (a missing allele matches any allele).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Assert.h"
#include "data/TessarinModel.h"

namespace {

// Exact sums of whole numbers and of their squares: wide enough for the
// squares of scores below kExactScoreLimit over any number of isolates, and
// for the squared sum of per-locus distances.
__extension__ using WholeSum = unsigned __int128;

// --- Allele scores (rBarS) ---

// Scores below this bound are summed exactly; their squares stay below 2^96,
// so a sum over fewer than 2^32 isolates cannot overflow a WholeSum.
constexpr std::uint64_t kExactScoreLimit = std::uint64_t{1} << 48;

// A score: the decimal value of an allele's digits, or a sum of such values.
// It is kept exactly while it stays below kExactScoreLimit (far beyond any
// value an int holds) and approximately in a long double in every case, so
// that an allele of very many digits overflows nothing.
struct Score {
  std::uint64_t mExact = 0;
  long double mApprox = 0.0L;
  bool mIsExact = true;

  void Add(const Score& iOther) {
    mApprox += iOther.mApprox;
    mIsExact = mIsExact && iOther.mIsExact && mExact + iOther.mExact < kExactScoreLimit;
    if (mIsExact) mExact += iOther.mExact;
  }
};

// A missing allele scores 0; an empty one too. The data are rankable, so
// every other allele is made of decimal digits only.
Score AlleleScore(const std::string& iAllele) {
  Score theScore;
  if (TessarinModel::IsMissing(iAllele)) return theScore;
  for (const char theChar : iAllele) {
    const int theDigit = theChar - '0';
    theScore.mApprox = theScore.mApprox * 10 + theDigit;
    if (theScore.mIsExact) {
      theScore.mExact = theScore.mExact * 10 + static_cast<std::uint64_t>(theDigit);
      theScore.mIsExact = theScore.mExact < kExactScoreLimit;
    }
  }
  return theScore;
}

Score CellScore(const std::string& iAllele) { return AlleleScore(iAllele); }

Score CellScore(const tAllelePair& iCell) {
  Score theScore = AlleleScore(iCell.alleleA);
  theScore.Add(AlleleScore(iCell.alleleB));
  return theScore;
}

// Σs and Σs² of scores. While every score is exact the sums are exact, and
// the variance is the double formula applied to the exact sums, rounded once
// each; otherwise the long double sums stand in.
class ScoreMoments {
 public:
  void Add(const Score& iScore) {
    mApproxSum += iScore.mApprox;
    mApproxSumSq += iScore.mApprox * iScore.mApprox;
    mIsExact = mIsExact && iScore.mIsExact;
    if (mIsExact) {
      mExactSum += iScore.mExact;
      mExactSumSq += WholeSum{iScore.mExact} * iScore.mExact;
    }
  }
  // A score known to be exact, for sums whose every score is: the
  // approximate sums are then never read.
  void AddExact(std::uint64_t iScore) {
    mExactSum += iScore;
    mExactSumSq += WholeSum{iScore} * iScore;
  }

  // (Σs² − (Σs/n)·Σs)/n in double.
  double Variance(unsigned int iNumValues) const {
    const double theSum = mIsExact ? static_cast<double>(mExactSum) : static_cast<double>(mApproxSum);
    const double theSumSq = mIsExact ? static_cast<double>(mExactSumSq) : static_cast<double>(mApproxSumSq);
    return (theSumSq - (theSum / iNumValues) * theSum) / iNumValues;
  }

 private:
  WholeSum mExactSum = 0;
  WholeSum mExactSumSq = 0;
  long double mApproxSum = 0.0L;
  long double mApproxSumSq = 0.0L;
  bool mIsExact = true;
};

template <typename Table>
std::vector<double> LocusScoreVariances(const Table& iTable) {
  const std::size_t theNumCols = iTable.front().size();
  std::vector<ScoreMoments> theMoments(theNumCols);
  for (const auto& theRow : iTable) {
    for (std::size_t k = 0; k < theNumCols; ++k) theMoments[k].Add(CellScore(theRow[k]));
  }
  std::vector<double> theVariances;
  const auto theNumRows = static_cast<unsigned int>(iTable.size());
  for (const ScoreMoments& theLocus : theMoments) theVariances.push_back(theLocus.Variance(theNumRows));
  return theVariances;
}

// The variance over isolates of each isolate's score summed over all loci.
template <typename Table>
double TotalScoreVariance(const Table& iTable) {
  ScoreMoments theMoments;
  for (const auto& theRow : iTable) {
    Score theTotal;
    for (const auto& theCell : theRow) theTotal.Add(CellScore(theCell));
    theMoments.Add(theTotal);
  }
  return theMoments.Variance(static_cast<unsigned int>(iTable.size()));
}

// The scores of every cell of a table, [k * N + r].
template <typename Table>
std::vector<Score> ColumnScores(const Table& iTable) {
  const std::size_t theNumRows = iTable.size();
  const std::size_t theNumCols = iTable.front().size();
  std::vector<Score> theScores(theNumRows * theNumCols);
  for (std::size_t r = 0; r < theNumRows; ++r) {
    for (std::size_t k = 0; k < theNumCols; ++k) theScores[k * theNumRows + r] = CellScore(iTable[r][k]);
  }
  return theScores;
}

// Σ over pairs j < k of √(V_j·V_k).
double SumOfRootProducts(const std::vector<double>& iVariances) {
  double theSum = 0.0;
  for (std::size_t j = 0; j < iVariances.size(); ++j) {
    for (std::size_t k = j + 1; k < iVariances.size(); ++k) theSum += std::sqrt(iVariances[j] * iVariances[k]);
  }
  return theSum;
}

// --- Compatibility of two loci ---

// A two-locus genotype: an allele at the first locus and one at the second,
// pointing into the working table.
using TwoLocusGtype = std::pair<const std::string*, const std::string*>;

bool HasGtype(const std::vector<TwoLocusGtype>& iGtypes, const TwoLocusGtype& iGtype) {
  return std::any_of(iGtypes.begin(), iGtypes.end(),
                     [&](const TwoLocusGtype& g) { return *g.first == *iGtype.first && *g.second == *iGtype.second; });
}

// The genotypes of one isolate, taken from the last to the first, each
// appended unless an equal one is already there.
void AddNewGtypes(std::vector<TwoLocusGtype>& ioGtypes, std::initializer_list<TwoLocusGtype> iNew) {
  for (auto theIter = std::rbegin(iNew); theIter != std::rend(iNew); ++theIter) {
    if (!HasGtype(ioGtypes, *theIter)) ioGtypes.push_back(*theIter);
  }
}

void CollectGtypes(const HaploTable& iTable, std::size_t i, std::size_t j, std::vector<TwoLocusGtype>& ioGtypes) {
  for (const HaploRow& theRow : iTable) {
    if (TessarinModel::IsMissing(theRow[i]) || TessarinModel::IsMissing(theRow[j])) continue;
    AddNewGtypes(ioGtypes, {{&theRow[i], &theRow[j]}});
  }
}

bool IsCellMissing(const tAllelePair& iCell) {
  return TessarinModel::IsMissing(iCell.alleleA) || TessarinModel::IsMissing(iCell.alleleB);
}

// Where both loci are heterozygous, which alleles travel together cannot be
// told, so such an isolate adds nothing.
void CollectGtypes(const DiploTable& iTable, std::size_t i, std::size_t j, std::vector<TwoLocusGtype>& ioGtypes) {
  for (const DiploRow& theRow : iTable) {
    const tAllelePair& theCellI = theRow[i];
    const tAllelePair& theCellJ = theRow[j];
    if (IsCellMissing(theCellI) || IsCellMissing(theCellJ)) continue;
    if (theCellI.alleleA == theCellI.alleleB) {
      AddNewGtypes(ioGtypes, {{&theCellI.alleleA, &theCellJ.alleleA}, {&theCellI.alleleA, &theCellJ.alleleB}});
    } else if (theCellJ.alleleA == theCellJ.alleleB) {
      AddNewGtypes(ioGtypes, {{&theCellI.alleleA, &theCellJ.alleleA}, {&theCellI.alleleB, &theCellJ.alleleA}});
    }
  }
}

// The genotypes are the edges of a graph whose nodes are the alleles of the
// two loci. Grows one connected component at a time from the last genotype
// left; a genotype with both alleles already in the component closes a cycle.
// All alleles here are present, so a relaxed distance other than 0 means the
// texts differ. Empties ioGtypes unless a cycle is found; ioGraph is scratch.
bool HasCycle(std::vector<TwoLocusGtype>& ioGtypes, std::vector<TwoLocusGtype>& ioGraph) {
  while (!ioGtypes.empty()) {
    ioGraph.assign(1, ioGtypes.back());
    ioGtypes.pop_back();
    std::size_t k = 0;
    while (k < ioGtypes.size()) {
      const TwoLocusGtype& theGtype = ioGtypes[k];
      const bool isGtype1Unique = std::all_of(ioGraph.begin(), ioGraph.end(), [&](const TwoLocusGtype& g) {
        return TessarinModel::Distance(*theGtype.first, *g.first) != 0;
      });
      const bool isGtype2Unique = std::all_of(ioGraph.begin(), ioGraph.end(), [&](const TwoLocusGtype& g) {
        return TessarinModel::Distance(*theGtype.second, *g.second) != 0;
      });
      if (!isGtype1Unique && !isGtype2Unique) return true;
      if (isGtype1Unique != isGtype2Unique) {
        ioGraph.push_back(theGtype);
        ioGtypes.erase(ioGtypes.begin() + static_cast<std::ptrdiff_t>(k));
        k = 0;
      } else {
        ++k;
      }
    }
  }
  return false;
}

// Whole-number scores of every cell, [k * N + r], when each isolate's total
// stays below kExactScoreLimit however the cells are shuffled within their
// loci (the sum of each locus's largest score is below it); empty otherwise.
std::vector<std::uint64_t> ExactColumnScores(const std::vector<Score>& iScores, std::size_t iNumRows,
                                             std::size_t iNumCols) {
  std::vector<std::uint64_t> theExact(iScores.size());
  std::uint64_t theLargestTotal = 0;
  for (std::size_t k = 0; k < iNumCols; ++k) {
    std::uint64_t theLargest = 0;
    for (std::size_t r = 0; r < iNumRows; ++r) {
      const Score& theScore = iScores[k * iNumRows + r];
      if (!theScore.mIsExact) return {};
      theExact[k * iNumRows + r] = theScore.mExact;
      theLargest = std::max(theLargest, theScore.mExact);
    }
    theLargestTotal += theLargest;
    if (theLargestTotal >= kExactScoreLimit) return {};
  }
  return theExact;
}

}  // namespace

void TessarinModel::CalcNumDiff(double& iDiversity, int& iNumDiff, int& iMaxFreq) const {
  std::vector<int> theDistArray;
  CalcIsoDistArray(theDistArray, kDistance_Relaxed);
  iNumDiff = static_cast<int>(CountGtypesFromDist(theDistArray));
  std::vector<int> theFreqs;
  CountFreqsFromDist(theDistArray, theFreqs);
  iMaxFreq = 0;
  for (const int theFreq : theFreqs) iMaxFreq = std::max(iMaxFreq, theFreq);
  iDiversity = CalcDivFromDist(theDistArray);
}

// With a single locus there is no pair: 0/0.
void TessarinModel::CalcPorpCompat(double& iPorpCompat) const {
  const std::size_t theNumCols = GetNumCols();
  std::size_t theNumIncompat = 0;
  std::vector<TwoLocusGtype> theGenotypes;
  std::vector<TwoLocusGtype> theGraph;
  for (std::size_t i = 0; i + 1 < theNumCols; ++i) {
    for (std::size_t j = i + 1; j < theNumCols; ++j) {
      theGenotypes.clear();
      if (mPloidy == kPloidy_Haploid) {
        CollectGtypes(*mHaploData, i, j, theGenotypes);
      } else {
        CollectGtypes(*mDiploData, i, j, theGenotypes);
      }
      if (HasCycle(theGenotypes, theGraph)) ++theNumIncompat;
    }
  }
  const double theNumPairs = static_cast<double>(mNumPairsSites);
  iPorpCompat = (theNumPairs - static_cast<double>(theNumIncompat)) / theNumPairs;
}

// V_k = (Σd² − (Σd)²/N)/N over the N pairs of isolates, (Σd)² formed exactly.
void TessarinModel::CalcVarDistances() {
  const unsigned int theNumRows = GetNumRows();
  const unsigned int theNumCols = GetNumCols();
  const double theNumPairs = static_cast<double>(mNumPairsIsolates);
  mVarDist.assign(theNumCols, 0.0);
  mSumVarDist = 0.0;
  for (unsigned int k = 0; k < theNumCols; ++k) {
    std::uint64_t theSum = 0;
    std::uint64_t theSumSq = 0;
    for (unsigned int a = 0; a + 1 < theNumRows; ++a) {
      for (unsigned int b = a + 1; b < theNumRows; ++b) {
        const std::uint64_t d = static_cast<std::uint64_t>(LocusDistance(a, b, k));
        theSum += d;
        theSumSq += d * d;
      }
    }
    const WholeSum theSquaredSum = WholeSum{theSum} * theSum;
    mVarDist[k] = (static_cast<double>(theSumSq) - static_cast<double>(theSquaredSum) / theNumPairs) / theNumPairs;
    mSumVarDist += mVarDist[k];
  }
  mMaxSumCov1 = SumOfRootProducts(mVarDist);
}

// I_A = V_O/V_E − 1 and rBarD = (V_O − V_E)/(2·Σ_{j<k} √(V_j·V_k)), with
// V_O = (ΣD² − (ΣD/N)·ΣD)/N over the summed distances D.
void TessarinModel::CalcIndexAssocRBarD(double& oIndexAssoc, double& oRBarD) const {
  std::vector<int> theDistArray;
  CalcIsoDistArray(theDistArray, kDistance_Relaxed);
  double theSum = 0.0;
  double theSumSq = 0.0;
  for (const int theDist : theDistArray) {
    theSum += theDist;
    theSumSq += static_cast<double>(std::int64_t{theDist} * theDist);
  }
  const double theNumPairs = static_cast<double>(mNumPairsIsolates);
  const double theVarObserved = (theSumSq - (theSum / theNumPairs) * theSum) / theNumPairs;
  oIndexAssoc = theVarObserved / mSumVarDist - 1.0;
  oRBarD = (theVarObserved - mSumVarDist) / (2.0 * mMaxSumCov1);
}

void TessarinModel::PrepRBarSCalc() {
  YARL_ASSERT(mIsDataRankable);
  const std::vector<double> theVariances =
      mPloidy == kPloidy_Haploid ? LocusScoreVariances(*mHaploData) : LocusScoreVariances(*mDiploData);
  mSumVar2 = 0.0;
  for (const double theVariance : theVariances) mSumVar2 += theVariance;
  mMaxSumCov2 = SumOfRootProducts(theVariances);
}

std::function<double(const std::vector<std::uint32_t>&)> TessarinModel::MakeShuffledRBarS() const {
  YARL_ASSERT(mIsDataRankable);
  auto theScores = std::make_shared<const std::vector<Score>>(mPloidy == kPloidy_Haploid ? ColumnScores(*mHaploData)
                                                                                          : ColumnScores(*mDiploData));
  const std::size_t theNumRows = GetNumRows();
  const std::size_t theNumCols = GetNumCols();
  const double theSumVar2 = mSumVar2;
  const double theMaxSumCov2 = mMaxSumCov2;
  auto theExact =
      std::make_shared<const std::vector<std::uint64_t>>(ExactColumnScores(*theScores, theNumRows, theNumCols));
  if (!theExact->empty()) {
    // Every total is exact, so the variance comes from the exact sums alone;
    // the totals are summed locus by locus.
    return [=](const std::vector<std::uint32_t>& iSources) {
      std::vector<std::uint64_t> theTotals(theNumRows, 0);
      for (std::size_t k = 0; k < theNumCols; ++k) {
        const std::uint64_t* theLocus = &(*theExact)[k * theNumRows];
        const std::uint32_t* theSources = &iSources[k * theNumRows];
        for (std::size_t r = 0; r < theNumRows; ++r) theTotals[r] += theLocus[theSources[r]];
      }
      ScoreMoments theMoments;
      for (const std::uint64_t theTotal : theTotals) theMoments.AddExact(theTotal);
      const double theVarTotal = theMoments.Variance(static_cast<unsigned int>(theNumRows));
      return (theVarTotal - theSumVar2) / (2.0 * theMaxSumCov2);
    };
  }
  // The same sums in the same order as CalcRBarS over the shuffled table.
  return [=](const std::vector<std::uint32_t>& iSources) {
    ScoreMoments theMoments;
    for (std::size_t r = 0; r < theNumRows; ++r) {
      Score theTotal;
      for (std::size_t k = 0; k < theNumCols; ++k) {
        theTotal.Add((*theScores)[k * theNumRows + iSources[k * theNumRows + r]]);
      }
      theMoments.Add(theTotal);
    }
    const double theVarTotal = theMoments.Variance(static_cast<unsigned int>(theNumRows));
    return (theVarTotal - theSumVar2) / (2.0 * theMaxSumCov2);
  };
}

void TessarinModel::CalcRBarS(double& oRBarS) const {
  YARL_ASSERT(mIsDataRankable);
  const double theVarTotal =
      mPloidy == kPloidy_Haploid ? TotalScoreVariance(*mHaploData) : TotalScoreVariance(*mDiploData);
  oRBarS = (theVarTotal - mSumVar2) / (2.0 * mMaxSumCov2);
}
