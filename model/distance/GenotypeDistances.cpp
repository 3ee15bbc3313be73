#include "distance/GenotypeDistances.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <ostream>
#include <utility>

#include "Assert.h"
#include "Error.h"
#include "data/AlleleCodes.h"
#include "data/TessarinModel.h"
#include "distance/DistanceSums.h"

namespace {

struct MethodName {
  DistanceMethod mMethod;
  const char* mKeyword;
  bool mIsFrequency;
};

constexpr MethodName kMethods[] = {
    {DistanceMethod::kDiss, "diss", false},       {DistanceMethod::kPrevosti, "prevosti", true},
    {DistanceMethod::kRogers, "rogers", true},    {DistanceMethod::kEdwards, "edwards", true},
    {DistanceMethod::kNei, "nei", true},          {DistanceMethod::kReynolds, "reynolds", true},
    {DistanceMethod::kBruvo, "bruvo", false},
};

const MethodName& NameOf(DistanceMethod iMethod) {
  for (const MethodName& theName : kMethods) {
    if (theName.mMethod == iMethod) return theName;
  }
  YARL_ASSERT(false);
  return kMethods[0];
}

// Loci with at most this many cell classes keep a table of the terms of
// every pair of classes; others compute the terms pair by pair.
constexpr std::size_t kMaxTabledClasses = 128;

// One kind of cell at a locus: the allele frequencies it stands for, sorted
// by allele code; the lengths of its alleles (Bruvo); a row holding it.
struct CellClass {
  std::vector<AlleleFrequency> mFreqs;
  std::vector<double> mLengths;
  unsigned int mRow = 0;
  bool mIsTyped = false;
};

// Bruvo et al. (2004): 1 - 2^-m for alleles m repeats apart (rounded to whole repeats).
double BruvoAlleleDistance(double a, double b, double iRepeat) {
  return 1.0 - std::exp2(-std::round(std::fabs(a - b) / iRepeat));
}

// Haploid: the allele distance; diploid: the smaller mean of the two pairings.
double BruvoCellDistance(const CellClass& a, const CellClass& b, double iRepeat) {
  const std::vector<double>& x = a.mLengths;
  const std::vector<double>& y = b.mLengths;
  if (x.size() == 1) return BruvoAlleleDistance(x[0], y[0], iRepeat);
  const double theStraight = (BruvoAlleleDistance(x[0], y[0], iRepeat) + BruvoAlleleDistance(x[1], y[1], iRepeat)) / 2;
  const double theCrossed = (BruvoAlleleDistance(x[0], y[1], iRepeat) + BruvoAlleleDistance(x[1], y[0], iRepeat)) / 2;
  return std::min(theStraight, theCrossed);
}

// The cell classes of one locus and the class of every unit.
struct LocusClasses {
  std::vector<CellClass> mClasses;
  std::vector<std::uint32_t> mClassOf;  // per unit
  std::vector<LocusTerms> mTable;       // classes x classes, when there are few classes
};

class DistanceComputation {
 public:
  DistanceComputation(const TessarinModel& iModel, const DistanceSettings& iSettings, std::vector<LocusClasses> iLoci,
                      std::size_t iNumUnits)
      : mModel(iModel), mSettings(iSettings), mLoci(std::move(iLoci)), mNumUnits(iNumUnits) {
    for (std::size_t k = 0; k < mLoci.size(); ++k) {
      LocusClasses& theLocus = mLoci[k];
      const std::size_t theNum = theLocus.mClasses.size();
      if (theNum > kMaxTabledClasses) continue;
      theLocus.mTable.resize(theNum * theNum);
      for (std::size_t a = 0; a < theNum; ++a) {
        for (std::size_t b = 0; b < theNum; ++b) theLocus.mTable[a * theNum + b] = Terms(k, a, b);
      }
    }
  }

  DistanceMatrix Compute() const {
    DistanceMatrix theMatrix;
    theMatrix.mSize = mNumUnits;
    theMatrix.mValues.assign(mNumUnits * mNumUnits, 0.0);
    // The classes unit by unit, so that a pair reads two short runs.
    const std::size_t theNumLoci = mLoci.size();
    std::vector<std::uint32_t> theClasses(mNumUnits * theNumLoci);
    for (std::size_t u = 0; u < mNumUnits; ++u) {
      for (std::size_t k = 0; k < theNumLoci; ++k) theClasses[u * theNumLoci + k] = mLoci[k].mClassOf[u];
    }
    const bool isDiss = mSettings.mMethod == DistanceMethod::kDiss;
    for (std::size_t i = 0; i < mNumUnits; ++i) {
      for (std::size_t j = i + 1; j < mNumUnits; ++j) {
        PairSums theSums;
        for (std::size_t k = 0; k < theNumLoci; ++k) {
          const LocusClasses& theLocus = mLoci[k];
          const std::uint32_t a = theClasses[i * theNumLoci + k];
          const std::uint32_t b = theClasses[j * theNumLoci + k];
          if (!isDiss && (!theLocus.mClasses[a].mIsTyped || !theLocus.mClasses[b].mIsTyped)) continue;
          if (theLocus.mTable.empty()) {
            theSums.Add(Terms(k, a, b));
          } else {
            theSums.Add(theLocus.mTable[a * theLocus.mClasses.size() + b]);
          }
        }
        const double theDistance = FinishDistance(mSettings.mMethod, theSums);
        theMatrix.mValues[i * mNumUnits + j] = theDistance;
        theMatrix.mValues[j * mNumUnits + i] = theDistance;
      }
    }
    return theMatrix;
  }

 private:
  LocusTerms Terms(std::size_t iLocus, std::size_t a, std::size_t b) const {
    const CellClass& x = mLoci[iLocus].mClasses[a];
    const CellClass& y = mLoci[iLocus].mClasses[b];
    LocusTerms theTerms;
    switch (mSettings.mMethod) {
      case DistanceMethod::kDiss:
        theTerms.mDiff = mModel.LocusDistance(x.mRow, y.mRow, static_cast<unsigned int>(iLocus));
        return theTerms;
      case DistanceMethod::kBruvo:
        if (x.mIsTyped && y.mIsTyped) theTerms.mDiff = BruvoCellDistance(x, y, mSettings.mRepeats[iLocus]);
        return theTerms;
      default:
        return FrequencyTerms(x.mFreqs, y.mFreqs);
    }
  }

  const TessarinModel& mModel;
  const DistanceSettings& mSettings;
  std::vector<LocusClasses> mLoci;
  std::size_t mNumUnits;
};

// The allele texts of a cell of the working data.
std::vector<const std::string*> CellAlleles(const TessarinModel& iModel, unsigned int iRow, unsigned int iCol) {
  if (iModel.GetPloidy() == kPloidy_Haploid) return {&(*iModel.HaploData())[iRow][iCol]};
  const tAllelePair& theCell = (*iModel.DiploData())[iRow][iCol];
  return {&theCell.alleleA, &theCell.alleleB};
}

double AlleleLength(const std::string& iAllele, unsigned int iCol) {
  double theValue = 0.0;
  const char* theEnd = iAllele.data() + iAllele.size();
  const auto [thePtr, theError] = std::from_chars(iAllele.data(), theEnd, theValue);
  if (theError != std::errc() || thePtr != theEnd || theValue != std::floor(theValue) || theValue < 0) {
    throw yarl::Error(("Bruvo's distance needs alleles given as whole numbers of base pairs, but locus " +
                       std::to_string(iCol + 1) + " has the allele '" + iAllele + "'")
                          .c_str());
  }
  return theValue;
}

// Each unit an isolate: its cell at the locus is its class.
LocusClasses IsolateClasses(const TessarinModel& iModel, const AlleleCodes& iCodes, unsigned int iCol,
                            const std::vector<unsigned int>& iRows, bool iNeedsLengths) {
  LocusClasses theLocus;
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> theIndex;
  const std::size_t thePloidy = iCodes.Ploidy();
  for (const unsigned int theRow : iRows) {
    std::uint32_t a = iCodes.Allele(theRow, iCol, 0);
    std::uint32_t b = iCodes.Allele(theRow, iCol, thePloidy - 1);
    if (a > b) std::swap(a, b);
    const auto [theEntry, isNew] = theIndex.emplace(std::make_pair(a, b), theLocus.mClasses.size());
    theLocus.mClassOf.push_back(theEntry->second);
    if (!isNew) continue;
    CellClass theClass;
    theClass.mRow = theRow;
    theClass.mIsTyped = b != AlleleCodes::kMissing;
    if (theClass.mIsTyped) {
      if (a == b) {
        theClass.mFreqs = {{a, 1.0}};
      } else {
        theClass.mFreqs = {{a, 0.5}, {b, 0.5}};
      }
      if (iNeedsLengths) {
        for (const std::string* theAllele : CellAlleles(iModel, theRow, iCol)) {
          theClass.mLengths.push_back(AlleleLength(*theAllele, iCol));
        }
      }
    }
    theLocus.mClasses.push_back(std::move(theClass));
  }
  return theLocus;
}

}  // namespace

const char* MethodKeyword(DistanceMethod iMethod) { return NameOf(iMethod).mKeyword; }

std::optional<DistanceMethod> MethodFromKeyword(std::string_view iKeyword) {
  for (const MethodName& theName : kMethods) {
    if (iKeyword == theName.mKeyword) return theName.mMethod;
  }
  return std::nullopt;
}

bool IsFrequencyMethod(DistanceMethod iMethod) { return NameOf(iMethod).mIsFrequency; }

std::size_t DistanceMatrix::NumUndefined() const {
  std::size_t theCount = 0;
  for (std::size_t i = 0; i < mSize; ++i) {
    for (std::size_t j = i + 1; j < mSize; ++j) theCount += std::isnan(At(i, j)) ? 1 : 0;
  }
  return theCount;
}

DistanceMatrix IsolateDistances(const TessarinModel& iModel, const DistanceSettings& iSettings,
                                const std::vector<unsigned int>& iRows) {
  const bool isBruvo = iSettings.mMethod == DistanceMethod::kBruvo;
  const unsigned int theNumCols = iModel.GetNumCols();
  if (isBruvo) {
    const bool isPositive = std::all_of(iSettings.mRepeats.begin(), iSettings.mRepeats.end(),
                                        [](double r) { return r > 0 && std::isfinite(r); });
    if (iSettings.mRepeats.size() != theNumCols || !isPositive) {
      throw yarl::Error(("Bruvo's distance needs a positive repeat length for each of the " +
                         std::to_string(theNumCols) + " loci")
                            .c_str());
    }
  }
  std::vector<unsigned int> theRows = iRows;
  if (theRows.empty()) {
    for (unsigned int r = 0; r < iModel.GetNumRows(); ++r) theRows.push_back(r);
  }
  const AlleleCodes theCodes(iModel);
  std::vector<LocusClasses> theLoci;
  for (unsigned int k = 0; k < theNumCols; ++k) theLoci.push_back(IsolateClasses(iModel, theCodes, k, theRows, isBruvo));
  return DistanceComputation(iModel, iSettings, std::move(theLoci), theRows.size()).Compute();
}

DistanceMatrix PopulationDistances(const TessarinModel& iModel, DistanceMethod iMethod) {
  if (!IsFrequencyMethod(iMethod)) {
    throw yarl::Error((std::string("the distance ") + MethodKeyword(iMethod) +
                       " compares isolates only, not the allele frequencies of populations")
                          .c_str());
  }
  const AlleleCodes theCodes(iModel);
  const auto theNumPops = static_cast<std::size_t>(iModel.mPops.GetNumParts());
  std::vector<LocusClasses> theLoci(iModel.GetNumCols());
  for (std::size_t k = 0; k < theLoci.size(); ++k) {
    for (std::size_t p = 0; p < theNumPops; ++p) {
      int theFirst = 0;
      int theLast = 0;
      iModel.mPops.GetBounds(static_cast<int>(p), theFirst, theLast);
      std::map<std::uint32_t, double> theCounts;
      double theTotal = 0.0;
      for (int r = theFirst; r <= theLast; ++r) {
        if (theCodes.IsMissing(static_cast<std::size_t>(r), k)) continue;
        for (std::size_t s = 0; s < theCodes.Ploidy(); ++s) {
          theCounts[theCodes.Allele(static_cast<std::size_t>(r), k, s)] += 1.0;
          theTotal += 1.0;
        }
      }
      CellClass theClass;
      theClass.mIsTyped = theTotal > 0;
      for (const auto& [theAllele, theCount] : theCounts) theClass.mFreqs.emplace_back(theAllele, theCount / theTotal);
      theLoci[k].mClasses.push_back(std::move(theClass));
      theLoci[k].mClassOf.push_back(static_cast<std::uint32_t>(p));
    }
  }
  const DistanceSettings theSettings{iMethod, {}};
  return DistanceComputation(iModel, theSettings, std::move(theLoci), theNumPops).Compute();
}

std::string FormatDistance(double iValue) {
  if (std::isnan(iValue)) return "NaN";
  if (std::isinf(iValue)) return iValue > 0 ? "Inf" : "-Inf";
  char theBuffer[32];
  const auto theResult = std::to_chars(theBuffer, theBuffer + sizeof theBuffer, iValue);
  return std::string(theBuffer, theResult.ptr);
}

void WritePhylip(std::ostream& oStream, const DistanceMatrix& iMatrix, const std::vector<std::string>& iNames) {
  YARL_ASSERT(iNames.size() == iMatrix.mSize);
  oStream << iMatrix.mSize << '\n';
  std::string theLine;
  for (std::size_t i = 0; i < iMatrix.mSize; ++i) {
    theLine = iNames[i];
    for (std::size_t j = 0; j < iMatrix.mSize; ++j) {
      theLine += '\t';
      theLine += FormatDistance(iMatrix.At(i, j));
    }
    theLine += '\n';
    oStream << theLine;
  }
}
