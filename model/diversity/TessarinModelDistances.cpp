// Distances between isolates, per locus and summed over loci, and the
// genotype counts derived from the isolate-distance array. The relaxed
// distance lets a missing allele match anything; the strict one lets it
// match nothing, not even another missing allele.
#include <algorithm>
#include <string>
#include <vector>

#include "Assert.h"
#include "diversity/FastStats.h"
#include "data/TessarinModel.h"

namespace {

// Adds up the per-locus distances of every pair of isolates, pairs in the
// order (0,1), (0,2), ..., (n-2,n-1).
template <typename Table, typename LocusDistance>
void SumOverLoci(const Table& iTable, LocusDistance iLocusDistance, std::vector<int>& oDistArray) {
  const std::size_t theNumRows = iTable.size();
  std::size_t thePair = 0;
  for (std::size_t i = 0; i + 1 < theNumRows; ++i) {
    for (std::size_t j = i + 1; j < theNumRows; ++j) {
      int theSum = 0;
      for (std::size_t k = 0; k < iTable[i].size(); ++k) theSum += iLocusDistance(iTable[i][k], iTable[j][k]);
      oDistArray[thePair++] = theSum;
    }
  }
}

template <typename Table>
void FillDistArray(const Table& iTable, distance_t iMode, std::vector<int>& oDistArray) {
  if (iMode == kDistance_Relaxed) {
    SumOverLoci(
        iTable, [](const auto& a, const auto& b) { return TessarinModel::Distance(a, b); }, oDistArray);
  } else {
    SumOverLoci(
        iTable, [](const auto& a, const auto& b) { return TessarinModel::StrictDistance(a, b); }, oDistArray);
  }
}

bool Matches(const std::string& iAllele1, const std::string& iAllele2) {
  return TessarinModel::Distance(iAllele1, iAllele2) == 0;
}

bool StrictlyMatches(const std::string& iAllele1, const std::string& iAllele2) {
  return TessarinModel::StrictDistance(iAllele1, iAllele2) == 0;
}

}  // namespace

int TessarinModel::Distance(const std::string& iChar1, const std::string& iChar2) {
  if (IsMissing(iChar1) || IsMissing(iChar2) || iChar1 == iChar2) return 0;
  return 1;
}

int TessarinModel::StrictDistance(const std::string& iChar1, const std::string& iChar2) {
  if (IsMissing(iChar1) || IsMissing(iChar2)) return 1;
  return iChar1 == iChar2 ? 0 : 1;
}

// 2 minus the most alleles that pair one to one, a missing allele pairing
// with any allele.
int TessarinModel::Distance(const tAllelePair& iChar1, const tAllelePair& iChar2) {
  const std::string& a1 = iChar1.alleleA;
  const std::string& b1 = iChar1.alleleB;
  const std::string& a2 = iChar2.alleleA;
  const std::string& b2 = iChar2.alleleB;
  if ((Matches(a1, a2) && Matches(b1, b2)) || (Matches(a1, b2) && Matches(b1, a2))) return 0;
  const bool theAnyMissing = IsMissing(a1) || IsMissing(b1) || IsMissing(a2) || IsMissing(b2);
  if (!theAnyMissing && a1 != a2 && a1 != b2 && b1 != a2 && b1 != b2) return 2;
  return 1;
}

// 2 minus the most alleles that pair one to one, a missing allele pairing
// with nothing.
int TessarinModel::StrictDistance(const tAllelePair& iChar1, const tAllelePair& iChar2) {
  const std::string& a1 = iChar1.alleleA;
  const std::string& b1 = iChar1.alleleB;
  const std::string& a2 = iChar2.alleleA;
  const std::string& b2 = iChar2.alleleB;
  if (StrictlyMatches(a1, a2)) return StrictlyMatches(b1, b2) ? 0 : 1;
  if (StrictlyMatches(a1, b2)) return StrictlyMatches(b1, a2) ? 0 : 1;
  if (StrictlyMatches(b1, a2) || StrictlyMatches(b1, b2)) return 1;
  return 2;
}

int TessarinModel::LocusDistance(unsigned int iRow1, unsigned int iRow2, unsigned int iCol) const {
  if (mPloidy == kPloidy_Haploid) return Distance((*mHaploData)[iRow1][iCol], (*mHaploData)[iRow2][iCol]);
  return Distance((*mDiploData)[iRow1][iCol], (*mDiploData)[iRow2][iCol]);
}

void TessarinModel::CalcIsoDistArray(std::vector<int>& oDistArray, distance_t iIsDistStrict) const {
  YARL_ASSERT(mNumPairsIsolates == std::size_t{GetNumRows()} * (GetNumRows() - std::size_t{1}) / 2);
  oDistArray.assign(mNumPairsIsolates, 0);
  if (mPloidy == kPloidy_Haploid) {
    FillDistArray(*mHaploData, iIsDistStrict, oDistArray);
  } else {
    FillDistArray(*mDiploData, iIsDistStrict, oDistArray);
  }
}

// Greedy grouping in isolate order: each isolate joins the first earlier
// representative at distance 0; an absorbed isolate absorbs no later one.
void TessarinModel::CountFreqsFromDist(const std::vector<int>& oDistArray, std::vector<int>& oGtypeFreq) const {
  const std::size_t theNumRows = GetNumRows();
  YARL_ASSERT(oDistArray.size() == theNumRows * (theNumRows - 1) / 2);
  oGtypeFreq.assign(theNumRows, 1);
  std::size_t thePair = 0;
  for (std::size_t i = 0; i + 1 < theNumRows; ++i) {
    for (std::size_t j = i + 1; j < theNumRows; ++j, ++thePair) {
      if (oGtypeFreq[i] != 0 && oGtypeFreq[j] != 0 && oDistArray[thePair] == 0) {
        oGtypeFreq[j] = 0;
        ++oGtypeFreq[i];
      }
    }
  }
}

unsigned int TessarinModel::CountGtypesFromDist(const std::vector<int>& oDistArray) const {
  std::vector<int> theFreqs;
  CountFreqsFromDist(oDistArray, theFreqs);
  return static_cast<unsigned int>(std::count_if(theFreqs.begin(), theFreqs.end(), [](int f) { return f != 0; }));
}

// The proportion of pairs of isolates that differ; 0/0 (not a number) when
// there is no pair.
double TessarinModel::CalcDivFromDist(const std::vector<int>& oDistArray) const {
  const auto theNumDiffering = std::count_if(oDistArray.begin(), oDistArray.end(), [](int d) { return d > 0; });
  return static_cast<double>(theNumDiffering) / static_cast<double>(oDistArray.size());
}

std::vector<int> TessarinModel::GenotypeCounts() const {
  if (!mUseReference) {
    FastStats theFast(*this);
    if (theFast.IsUsable()) {
      theFast.Update(*this);
      return theFast.GroupSizes();
    }
  }
  std::vector<int> theDistArray;
  CalcIsoDistArray(theDistArray, kDistance_Relaxed);
  std::vector<int> theFreqs;
  CountFreqsFromDist(theDistArray, theFreqs);
  std::erase(theFreqs, 0);
  return theFreqs;
}
