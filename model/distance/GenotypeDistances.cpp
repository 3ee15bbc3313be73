/*
 * Computes distance matrices between isolates or populations, for one or many weightings of the
 * loci at once. The units' cells at a locus are first reduced to classes of equal content, and the
 * terms of two classes are tabled where the classes are few. A pair of units is then a weighted
 * sum of looked-up parts over the loci, finished by FinishDistance. IsolateDistanceTerms and
 * PopulationDistanceTerms check the settings, build the classes and hand them to one shared
 * computation; the remaining functions wrap that or write the matrix as text.
 */
#include "distance/GenotypeDistances.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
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

// One row per method: the keyword serves both parsing and messages, and the flag decides whether
// populations may be compared by it.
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
  // Must be in ascending code order, because FrequencyTerms merges two such lists.
  std::vector<AlleleFrequency> mFreqs;
  // Filled only for typed cells under Bruvo's distance; empty otherwise, so it must not be indexed
  // without checking mIsTyped.
  std::vector<double> mLengths;
  // Read only by the diss method, which asks the model about rows. Population classes leave it at
  // 0.
  unsigned int mRow = 0;
  bool mIsTyped = false;
};

// Bruvo et al. (2004): 1 - 2^-m for alleles m repeats apart (rounded to whole repeats).
double BruvoAlleleDistance(double a, double b, double iRepeat) {
  // Lengths 100 and 106 with a repeat of 2 are 3 repeats apart: 1 - 2^-3 = 0.875. Equal lengths
  // give 0.
  return 1.0 - std::exp2(-std::round(std::fabs(a - b) / iRepeat));
}

// Haploid: the allele distance; diploid: the smaller mean of the two pairings.
double BruvoCellDistance(const CellClass& a, const CellClass& b, double iRepeat) {
  const std::vector<double>& x = a.mLengths;
  const std::vector<double>& y = b.mLengths;
  if (x.size() == 1) return BruvoAlleleDistance(x[0], y[0], iRepeat);
  // For 100/104 against 104/100 with a repeat of 2, the straight pairing gives (0.75 + 0.75) / 2 =
  // 0.75 and the crossed one 0, so allele order within a cell does not matter.
  const double theStraight = (BruvoAlleleDistance(x[0], y[0], iRepeat) + BruvoAlleleDistance(x[1], y[1], iRepeat)) / 2;
  const double theCrossed = (BruvoAlleleDistance(x[0], y[1], iRepeat) + BruvoAlleleDistance(x[1], y[0], iRepeat)) / 2;
  return std::min(theStraight, theCrossed);
}

// The cell classes of one locus and the class of every unit.
struct LocusClasses {
  std::vector<CellClass> mClasses;
  std::vector<std::uint32_t> mClassOf;  // per unit
};

// The sums a method's distance reads (its parts): each locus adds its parts,
// times its weight, and the distance is a function of their totals. The
// count of loci typed in both is a part of every method but diss.
constexpr std::size_t kMaxParts = 4;

// These numbers must agree with the slots TakeParts fills and FinishParts reads, and must not
// exceed kMaxParts. The typed count sits in the last slot, where FinishParts looks for it.
std::size_t NumParts(DistanceMethod iMethod) {
  switch (iMethod) {
    case DistanceMethod::kDiss:
      return 1;
    case DistanceMethod::kEdwards:
    case DistanceMethod::kReynolds:
      return 3;
    case DistanceMethod::kRogers:
    case DistanceMethod::kNei:
      return 4;
    default:
      return 2;
  }
}

// The parts of one locus's terms; a locus not typed in both adds nothing.
// The counted square roots of the Rogers and Edwards terms stay counts, so
// that the sums are those of the packed store's kernels.
void TakeParts(DistanceMethod iMethod, const LocusTerms& t, bool iIsTyped, double* oParts) {
  const double theTyped = 1.0;
  switch (iMethod) {
    case DistanceMethod::kDiss:
      oParts[0] = t.mDiff;
      // Leaves before the clearing at the end, so the model's own distance stands even when a cell
      // is missing.
      return;
    case DistanceMethod::kPrevosti:
    case DistanceMethod::kBruvo:
      oParts[0] = t.mDiff;
      oParts[1] = theTyped;
      break;
    case DistanceMethod::kRogers:
      oParts[0] = t.mRogers;
      oParts[1] = static_cast<double>(t.mRogersHalves);
      oParts[2] = static_cast<double>(t.mRogersThreeQuarters);
      oParts[3] = theTyped;
      break;
    case DistanceMethod::kEdwards:
      oParts[0] = t.mRoots;
      oParts[1] = static_cast<double>(t.mRootHalves);
      oParts[2] = theTyped;
      break;
    case DistanceMethod::kNei:
      oParts[0] = t.mProducts;
      oParts[1] = t.mSelf1;
      oParts[2] = t.mSelf2;
      oParts[3] = theTyped;
      break;
    case DistanceMethod::kReynolds:
      oParts[0] = t.mSquares;
      oParts[1] = t.mProducts;
      oParts[2] = theTyped;
      break;
  }
  // The typed count is cleared along with the terms, so the locus drops out of the divisor too.
  if (!iIsTyped) std::fill(oParts, oParts + NumParts(iMethod), 0.0);
}

// The distance from the parts summed over the loci, finished as the packed
// store finishes its sums.
double FinishParts(DistanceMethod iMethod, const double* s) {
  PairSums theSums;
  LocusTerms& t = theSums.mTerms;
  // Counts travel as doubles among the parts and are rounded back to integers here, so they come
  // through unchanged only for whole-number weights.
  const auto theCount = [](double iValue) { return static_cast<std::int64_t>(std::llround(iValue)); };
  switch (iMethod) {
    case DistanceMethod::kDiss:
      t.mDiff = s[0];
      // The locus count stays 0 here, which FinishDistance accepts for this method alone.
      return FinishDistance(iMethod, theSums);
    case DistanceMethod::kPrevosti:
    case DistanceMethod::kBruvo:
      t.mDiff = s[0];
      break;
    case DistanceMethod::kRogers:
      t.mRogers = s[0];
      t.mRogersHalves = theCount(s[1]);
      t.mRogersThreeQuarters = theCount(s[2]);
      break;
    case DistanceMethod::kEdwards:
      t.mRoots = s[0];
      t.mRootHalves = theCount(s[1]);
      break;
    case DistanceMethod::kNei:
      t.mProducts = s[0];
      t.mSelf1 = s[1];
      t.mSelf2 = s[2];
      break;
    case DistanceMethod::kReynolds:
      t.mSquares = s[0];
      t.mProducts = s[1];
      break;
  }
  theSums.mNumLoci = theCount(s[NumParts(iMethod) - 1]);
  return FinishDistance(iMethod, theSums);
}

}  // namespace

// The cell classes of every locus and the parts of every pair of classes
// (tabled for loci with few classes), so that the distances over any
// weighting of the loci are sums of looked-up parts.
class TableDistanceComputation final : public DistanceComputation {
 public:
  // Fills the tables up front, so that Compute only reads members. The model is kept by reference
  // and must outlive this object.
  TableDistanceComputation(const TessarinModel& iModel, const DistanceSettings& iSettings, std::vector<LocusClasses> iLoci,
                      std::size_t iNumUnits)
      : mModel(iModel), mSettings(iSettings), mNumParts(NumParts(iSettings.mMethod)), mLoci(std::move(iLoci)),
        mNumUnits(iNumUnits) {
    const std::size_t theNumLoci = mLoci.size();
    mTables.resize(theNumLoci);
    for (std::size_t k = 0; k < theNumLoci; ++k) {
      const std::size_t theNum = mLoci[k].mClasses.size();
      mNumClasses.push_back(theNum);
      // The table is left empty, which is the sign for ComputeParts to work the terms out pair by
      // pair. The table grows with the square of the classes: 128 classes and 4 parts already take
      // 128 * 128 * 4 = 65536 doubles.
      if (theNum > kMaxTabledClasses) continue;
      mTables[k].resize(theNum * theNum * mNumParts);
      for (std::size_t a = 0; a < theNum; ++a) {
        // Both orders of a pair are stored, since parts such as mSelf1 and mSelf2 change places
        // when the units do.
        for (std::size_t b = 0; b < theNum; ++b) Parts(k, a, b, &mTables[k][(a * theNum + b) * mNumParts]);
      }
    }
    // The classes unit by unit, so that a pair reads two short runs.
    mClasses.resize(mNumUnits * theNumLoci);
    // Row u starts at u * theNumLoci; with 10 loci, unit 2 at locus 3 is entry 23.
    for (std::size_t u = 0; u < mNumUnits; ++u) {
      for (std::size_t k = 0; k < theNumLoci; ++k) mClasses[u * theNumLoci + k] = mLoci[k].mClassOf[u];
    }
  }

  std::size_t NumUnits() const override { return mNumUnits; }
  std::size_t NumLoci() const override { return mLoci.size(); }

  void Compute(const std::vector<std::vector<double>>& iWeights, std::vector<DistanceMatrix>& oMatrices) const override {
    // Turns the number of parts into a template argument, so that the inner loops have a length
    // fixed at compile time. The default case covers 4, the largest number NumParts returns.
    switch (mNumParts) {
      case 1:
        return ComputeParts<1>(iWeights, oMatrices);
      case 2:
        return ComputeParts<2>(iWeights, oMatrices);
      case 3:
        return ComputeParts<3>(iWeights, oMatrices);
      default:
        return ComputeParts<4>(iWeights, oMatrices);
    }
  }

 private:
  // K must equal mNumParts, as it is also the stride through the tables. The matrices are all
  // filled in a single walk over the pairs of units, so another weighting costs only more
  // additions and not another round of lookups.
  template <std::size_t K>
  void ComputeParts(const std::vector<std::vector<double>>& iWeights, std::vector<DistanceMatrix>& oMatrices) const {
    const std::size_t theNumWeightings = iWeights.size();
    const std::size_t theNumLoci = mLoci.size();
    // Only the loci some weighting counts, their weights locus by locus,
    // padded with weightings of 0 to a multiple of four.
    const std::size_t theWidth = (theNumWeightings + 3) / 4 * 4;
    std::vector<std::size_t> theLoci;
    std::vector<double> theWeights;
    for (std::size_t k = 0; k < theNumLoci; ++k) {
      bool isCounted = false;
      for (const std::vector<double>& theWeighting : iWeights) {
        YARL_ASSERT(theWeighting.size() == theNumLoci);
        isCounted = isCounted || theWeighting[k] != 0.0;
      }
      // Resampled weightings may leave loci out altogether; those are dropped once here and not
      // visited again for each pair.
      if (!isCounted) continue;
      theLoci.push_back(k);
      for (const std::vector<double>& theWeighting : iWeights) theWeights.push_back(theWeighting[k]);
      // Pads the row just added, so that row c starts at c * theWidth: with 5 weightings the width
      // is 8 and 3 zeros follow each row.
      theWeights.resize(theLoci.size() * theWidth, 0.0);
    }
    std::vector<DistanceMatrix>& theMatrices = oMatrices;
    theMatrices.resize(theNumWeightings);
    for (DistanceMatrix& theMatrix : theMatrices) {
      // The caller may pass matrices from an earlier call. Their storage is reused and resize
      // keeps old values, so the diagonal is set explicitly; the pair loop overwrites all other
      // entries.
      theMatrix.mSize = mNumUnits;
      theMatrix.mValues.resize(mNumUnits * mNumUnits);
      for (std::size_t i = 0; i < mNumUnits; ++i) theMatrix.mValues[i * mNumUnits + i] = 0.0;
    }
    // The sums part by part, each a run over the weightings, so that a
    // locus's part is added to every weighting in one pass.
    std::vector<double> theSums(K * theWidth);
    // Gathers the K totals of one weighting side by side, as FinishParts expects them.
    double theFinished[K];
    double theParts[kMaxParts] = {};
    for (std::size_t i = 0; i < mNumUnits; ++i) {
      const std::uint32_t* theRowI = &mClasses[i * theNumLoci];
      for (std::size_t j = i + 1; j < mNumUnits; ++j) {
        const std::uint32_t* theRowJ = &mClasses[j * theNumLoci];
        // The sums belong to one pair of units and must start from 0 for the next.
        std::fill(theSums.begin(), theSums.end(), 0.0);
        double* const s = theSums.data();
        for (std::size_t c = 0; c < theLoci.size(); ++c) {
          const std::size_t k = theLoci[c];
          const std::uint32_t a = theRowI[k];
          const std::uint32_t b = theRowJ[k];
          const double* p = theParts;
          if (mTables[k].empty()) {
            // theParts is overwritten for each such locus, and p already points at it.
            Parts(k, a, b, theParts);
          } else {
            // The index mirrors the constructor's layout: with 5 classes and 3 parts, the pair (2,
            // 1) starts at (2 * 5 + 1) * 3 = 33.
            p = &mTables[k][(a * mNumClasses[k] + b) * K];
          }
          const double* w = &theWeights[c * theWidth];
          for (std::size_t q = 0; q < K; ++q) {
            const double thePart = p[q];
            // The run of part q over the weightings; with a width of 8, part 2 starts at 16.
            double* theRun = s + q * theWidth;
            // Four weightings at a time, in step, so that the compiler pairs them.
            for (std::size_t r = 0; r < theWidth; r += 4) {
              theRun[r] += w[r] * thePart;
              theRun[r + 1] += w[r + 1] * thePart;
              theRun[r + 2] += w[r + 2] * thePart;
              theRun[r + 3] += w[r + 3] * thePart;
            }
          }
        }
        // Runs over the real weightings only, so the padded columns are never finished; with no
        // typed loci they would merely give NaN or 0.
        for (std::size_t r = 0; r < theNumWeightings; ++r) {
          for (std::size_t q = 0; q < K; ++q) theFinished[q] = s[q * theWidth + r];
          const double theDistance = FinishParts(mSettings.mMethod, theFinished);
          // Only pairs with i < j are computed; writing both entries keeps the matrix exactly
          // symmetric.
          theMatrices[r].mValues[i * mNumUnits + j] = theDistance;
          theMatrices[r].mValues[j * mNumUnits + i] = theDistance;
        }
      }
    }
  }

  // Works out the parts of two classes at one locus, both for filling the tables and for loci
  // without one. The result must depend on the classes alone, because one table entry serves all
  // the units that share them.
  void Parts(std::size_t iLocus, std::size_t a, std::size_t b, double* oParts) const {
    const CellClass& x = mLoci[iLocus].mClasses[a];
    const CellClass& y = mLoci[iLocus].mClasses[b];
    const bool isTyped = x.mIsTyped && y.mIsTyped;
    LocusTerms theTerms;
    switch (mSettings.mMethod) {
      case DistanceMethod::kDiss:
        // Asked for untyped cells too, so the model decides what a missing cell contributes. The
        // rows are those that first showed each class.
        theTerms.mDiff = mModel.LocusDistance(x.mRow, y.mRow, static_cast<unsigned int>(iLocus));
        break;
      case DistanceMethod::kBruvo:
        // Untyped classes have no lengths to index, hence the check; their terms stay 0.
        if (isTyped) theTerms.mDiff = BruvoCellDistance(x, y, mSettings.mRepeats[iLocus]);
        break;
      default:
        if (isTyped) theTerms = FrequencyTerms(x.mFreqs, y.mFreqs);
        break;
    }
    TakeParts(mSettings.mMethod, theTerms, isTyped, oParts);
  }

  const TessarinModel& mModel;
  // A copy, so the caller's settings may go away after construction.
  DistanceSettings mSettings;
  std::size_t mNumParts;
  std::vector<LocusClasses> mLoci;
  std::vector<std::vector<double>> mTables;  // per locus: classes x classes x parts; empty for many classes
  std::vector<std::size_t> mNumClasses;      // per locus
  std::vector<std::uint32_t> mClasses;       // unit by unit, the class at every locus
  std::size_t mNumUnits;
};

namespace {

// Reads an allele label as a length and throws unless the whole label is consumed: "152" is
// accepted, while "152a", "152.5" and "-4" are refused. The message counts loci from 1.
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
LocusClasses IsolateClasses(const AlleleCodes& iCodes, unsigned int iCol,
                            const std::vector<unsigned int>& iRows, bool iNeedsLengths) {
  LocusClasses theLocus;
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> theIndex;
  const std::size_t thePloidy = iCodes.Ploidy();
  for (const unsigned int theRow : iRows) {
    // Slot 0 and the last slot are the same one in a haploid, so a equals b and the cell is
    // treated like a homozygote.
    std::uint32_t a = iCodes.Allele(theRow, iCol, 0);
    std::uint32_t b = iCodes.Allele(theRow, iCol, thePloidy - 1);
    // The sorted pair is the key, so codes (3, 1) and (1, 3) fall into one class.
    if (a > b) std::swap(a, b);
    // The class count is the index the new class will have once it is pushed at the end of the
    // loop body; a known pair keeps its first index.
    const auto [theEntry, isNew] = theIndex.emplace(std::make_pair(a, b), theLocus.mClasses.size());
    theLocus.mClassOf.push_back(theEntry->second);
    if (!isNew) continue;
    CellClass theClass;
    theClass.mRow = theRow;
    // After the swap b is the larger code; testing it alone relies on kMissing sorting after every
    // allele code.
    theClass.mIsTyped = b != AlleleCodes::kMissing;
    if (theClass.mIsTyped) {
      if (a == b) {
        theClass.mFreqs = {{a, 1.0}};
      } else {
        // a is below b here, so the list is already in the order FrequencyTerms needs.
        theClass.mFreqs = {{a, 0.5}, {b, 0.5}};
      }
      if (iNeedsLengths) {
        // The cell's alleles in their order, each length read from its label.
        for (std::size_t s = 0; s < thePloidy; ++s) {
          // The lengths come from the first row of the class, in that row's allele order. Later
          // rows may hold the alleles the other way round, which is harmless because
          // BruvoCellDistance tries both pairings.
          theClass.mLengths.push_back(AlleleLength(iCodes.Text(iCol, iCodes.Allele(theRow, iCol, s)), iCol));
        }
      }
    }
    theLocus.mClasses.push_back(std::move(theClass));
  }
  return theLocus;
}

}  // namespace

const char* MethodKeyword(DistanceMethod iMethod) { return NameOf(iMethod).mKeyword; }

// The comparison is exact, case included; an unknown keyword gives nullopt and leaves the message
// to the caller.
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
    // Looks above the diagonal only, so an undefined pair counts once and not twice. Infinite
    // distances are not counted.
    for (std::size_t j = i + 1; j < mSize; ++j) theCount += std::isnan(At(i, j)) ? 1 : 0;
  }
  return theCount;
}

// Takes ownership of the computation. The methods below dereference it without a check, so it must
// not be null, nor may an object be used after being moved from.
LocusDistanceTerms::LocusDistanceTerms(std::unique_ptr<DistanceComputation> iComputation)
    : mComputation(std::move(iComputation)) {}
LocusDistanceTerms::LocusDistanceTerms(LocusDistanceTerms&&) noexcept = default;
LocusDistanceTerms& LocusDistanceTerms::operator=(LocusDistanceTerms&&) noexcept = default;
LocusDistanceTerms::~LocusDistanceTerms() = default;

std::size_t LocusDistanceTerms::NumUnits() const { return mComputation->NumUnits(); }
std::size_t LocusDistanceTerms::NumLoci() const { return mComputation->NumLoci(); }

DistanceMatrix LocusDistanceTerms::Distances() const {
  std::vector<DistanceMatrix> theMatrices;
  // A single weighting that counts each locus once gives the plain distances.
  mComputation->Compute({std::vector<double>(NumLoci(), 1.0)}, theMatrices);
  return std::move(theMatrices.front());
}

std::vector<DistanceMatrix> LocusDistanceTerms::Weighted(const std::vector<std::vector<double>>& iWeights) const {
  std::vector<DistanceMatrix> theMatrices;
  mComputation->Compute(iWeights, theMatrices);
  return theMatrices;
}

// For repeated calls: handing in the matrices of the last call lets their memory be used again.
void LocusDistanceTerms::Weighted(const std::vector<std::vector<double>>& iWeights,
                                  std::vector<DistanceMatrix>& ioMatrices) const {
  mComputation->Compute(iWeights, ioMatrices);
}

// The units take the order of iRows, and the matrix rows with them; a row listed twice becomes two
// units of the same class.
LocusDistanceTerms IsolateDistanceTerms(const TessarinModel& iModel, const DistanceSettings& iSettings,
                                        const std::vector<unsigned int>& iRows) {
  const bool isBruvo = iSettings.mMethod == DistanceMethod::kBruvo;
  const unsigned int theNumCols = iModel.GetNumCols();
  if (isBruvo) {
    const bool isPositive = std::all_of(iSettings.mRepeats.begin(), iSettings.mRepeats.end(),
                                        [](double r) { return r > 0 && std::isfinite(r); });
    // The repeats are later indexed by locus, so their number must match the columns. Zero would
    // divide by zero, and an infinite repeat would put all alleles at distance 0.
    if (iSettings.mRepeats.size() != theNumCols || !isPositive) {
      throw yarl::Error(("Bruvo's distance needs a positive repeat length for each of the " +
                         std::to_string(theNumCols) + " loci")
                            .c_str());
    }
  }
  std::vector<unsigned int> theRows = iRows;
  // An empty list stands for all the rows of the model.
  if (theRows.empty()) {
    for (unsigned int r = 0; r < iModel.GetNumRows(); ++r) theRows.push_back(r);
  }
  const AlleleCodes theCodes(iModel);
  std::vector<LocusClasses> theLoci;
  for (unsigned int k = 0; k < theNumCols; ++k) theLoci.push_back(IsolateClasses(theCodes, k, theRows, isBruvo));
  return LocusDistanceTerms(std::make_unique<TableDistanceComputation>(iModel, iSettings, std::move(theLoci), theRows.size()));
}

LocusDistanceTerms PopulationDistanceTerms(const TessarinModel& iModel, DistanceMethod iMethod) {
  // Population classes carry neither a row of their own nor allele lengths, which the methods
  // refused here would need.
  if (!IsFrequencyMethod(iMethod)) {
    throw yarl::Error((std::string("the distance ") + MethodKeyword(iMethod) +
                       " compares isolates only, not the allele frequencies of populations")
                          .c_str());
  }
  const AlleleCodes theCodes(iModel);
  const auto theNumPops = static_cast<std::size_t>(iModel.mPops.GetNumParts());
  std::vector<LocusClasses> theLoci(iModel.GetNumCols());
  for (std::size_t k = 0; k < theLoci.size(); ++k) {
    // Each population forms its own class, in order, so class p is population p. With more than
    // kMaxTabledClasses populations the loci therefore go untabled.
    for (std::size_t p = 0; p < theNumPops; ++p) {
      int theFirst = 0;
      int theLast = 0;
      iModel.mPops.GetBounds(static_cast<int>(p), theFirst, theLast);
      std::map<std::uint32_t, double> theCounts;
      double theTotal = 0.0;
      // theLast is inclusive. Copies are counted, not isolates: diploids A/A, A/B and one missing
      // give a total of 4, hence A 0.75 and B 0.25.
      for (int r = theFirst; r <= theLast; ++r) {
        if (theCodes.IsMissing(static_cast<std::size_t>(r), k)) continue;
        for (std::size_t s = 0; s < theCodes.Ploidy(); ++s) {
          theCounts[theCodes.Allele(static_cast<std::size_t>(r), k, s)] += 1.0;
          theTotal += 1.0;
        }
      }
      CellClass theClass;
      // A population with no typed cell gets an empty list and is untyped, so no division by 0
      // takes place in the next loop.
      theClass.mIsTyped = theTotal > 0;
      // The map hands out codes in ascending order, which is the order FrequencyTerms relies on.
      for (const auto& [theAllele, theCount] : theCounts) theClass.mFreqs.emplace_back(theAllele, theCount / theTotal);
      theLoci[k].mClasses.push_back(std::move(theClass));
      theLoci[k].mClassOf.push_back(static_cast<std::uint32_t>(p));
    }
  }
  // No repeats are needed, because Bruvo's distance was refused above.
  const DistanceSettings theSettings{iMethod, {}};
  return LocusDistanceTerms(std::make_unique<TableDistanceComputation>(iModel, theSettings, std::move(theLoci), theNumPops));
}

DistanceMatrix IsolateDistances(const TessarinModel& iModel, const DistanceSettings& iSettings,
                                const std::vector<unsigned int>& iRows) {
  return IsolateDistanceTerms(iModel, iSettings, iRows).Distances();
}

DistanceMatrix PopulationDistances(const TessarinModel& iModel, DistanceMethod iMethod) {
  return PopulationDistanceTerms(iModel, iMethod).Distances();
}

std::string FormatDistance(double iValue) {
  // Spelled out here, so that the text does not depend on the library's names for these values.
  if (std::isnan(iValue)) return "NaN";
  if (std::isinf(iValue)) return iValue > 0 ? "Inf" : "-Inf";
  char theBuffer[32];
  // Without a precision, to_chars writes the shortest text that reads back as the same double,
  // such as 0.1; 32 characters are enough for that.
  const auto theResult = std::to_chars(theBuffer, theBuffer + sizeof theBuffer, iValue);
  return std::string(theBuffer, theResult.ptr);
}

void WritePhylip(std::ostream& oStream, const DistanceMatrix& iMatrix, const std::vector<std::string>& iNames) {
  // The names must be in the order of the matrix units, one for each, as they label the lines by
  // position.
  YARL_ASSERT(iNames.size() == iMatrix.mSize);
  oStream << iMatrix.mSize << '\n';
  std::string theLine;
  for (std::size_t i = 0; i < iMatrix.mSize; ++i) {
    // Assigning reuses the string's memory from line to line. The full square is written, diagonal
    // included, so each line has mSize values after the name.
    theLine = iNames[i];
    for (std::size_t j = 0; j < iMatrix.mSize; ++j) {
      theLine += '\t';
      theLine += FormatDistance(iMatrix.At(i, j));
    }
    theLine += '\n';
    oStream << theLine;
  }
}
