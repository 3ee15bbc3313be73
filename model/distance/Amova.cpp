/*
 * Splits the variation in a matrix of pairwise distances into parts among and within populations,
 * and among regions if the design has them, and tests each Phi by permutation. A design is checked
 * first; then SumPartition reduces a partition to sums and sizes, and Decompose turns those into
 * the table and the Phis. CalcAmova runs that pair once on the observed design and again on
 * permuted ones, counting the permuted Phis that reach the observed value. A run may cover just a
 * piece of the permutations, and the tally functions write, read back and add up the counts of
 * such pieces.
 */
#include "distance/Amova.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <istream>
#include <numeric>
#include <ostream>

#include "Assert.h"
#include "Error.h"
#include "Jobs.h"
#include "Progress.h"
#include "RandomService.h"
#include "data/ExactNumber.h"

namespace {

// Relative margin within which a permuted statistic counts as equal to the
// observed one: the same partition summed in another order may differ in the
// last bits.
constexpr double kTieMargin = 1e-10;

// The members of every part, in ascending order, from a label per element.
std::vector<std::vector<int>> Members(const std::vector<int>& iLabels, int iNumParts) {
  std::vector<std::vector<int>> theMembers(static_cast<std::size_t>(iNumParts));
  // Labels must lie in 0 to iNumParts - 1, as they index the result directly. Labels 0, 1, 0 with
  // two parts give {0, 2} and {1}; a label that does not occur leaves an empty set.
  for (std::size_t i = 0; i < iLabels.size(); ++i) theMembers[static_cast<std::size_t>(iLabels[i])].push_back(static_cast<int>(i));
  return theMembers;
}

// The sum of the distances over the pairs of a set of isolates.
double PairSum(const DistanceMatrix& iDistances, const std::vector<int>& iSet) {
  double theSum = 0.0;
  for (std::size_t a = 0; a < iSet.size(); ++a) {
    // Starting b after a takes each pair once, and with ascending members only the upper triangle
    // is read. Values are added as they stand, not squared, and a set of one isolate sums to 0.
    const double* theRow = &iDistances.mValues[static_cast<std::size_t>(iSet[a]) * iDistances.mSize];
    for (std::size_t b = a + 1; b < iSet.size(); ++b) theSum += theRow[iSet[b]];
  }
  return theSum;
}

// One partition of the isolates, summed: per population and per region, the
// sizes and the sums of the distances within.
struct PartitionSums {
  std::vector<double> mPopSums;
  std::vector<double> mPopSizes;
  // Left empty for a design without regions, which is how Decompose tells the two layouts apart.
  std::vector<double> mRegionSums;   // two levels only
  std::vector<double> mRegionSizes;  // two levels only
  std::vector<int> mRegionOfPop;     // two levels only
};

// The AMOVA table of one partition (Excoffier et al. 1992, with their n
// coefficients for unbalanced designs).
AmovaResult Decompose(const PartitionSums& s, double iTotalSum, double iNumIsolates) {
  // The divisors below need N > P > 1, and with regions also P > G > 1, which CheckAmovaDesign
  // enforces for the observed design. Permutations keep these numbers, so they need no check of
  // their own.
  const double N = iNumIsolates;
  const auto P = static_cast<double>(s.mPopSums.size());
  double theSsdWithinPops = 0.0;
  double theSumSquaredSizes = 0.0;  // sum n_p^2
  for (std::size_t p = 0; p < s.mPopSums.size(); ++p) {
    // A sum over pairs divided by the set's size is its sum of squared deviations: three isolates
    // whose pairs sum to 6 contribute 2. Each population therefore needs at least one isolate.
    theSsdWithinPops += s.mPopSums[p] / s.mPopSizes[p];
    theSumSquaredSizes += s.mPopSizes[p] * s.mPopSizes[p];
  }
  const double theSsdTotal = iTotalSum / N;
  AmovaResult theResult;
  const double theMsdWithin = theSsdWithinPops / (N - P);
  const double theSigmaWithin = theMsdWithin;
  if (s.mRegionSums.empty()) {
    const double theSsdAmong = theSsdTotal - theSsdWithinPops;
    const double theMsdAmong = theSsdAmong / (P - 1);
    // The effective population size. Sizes 3 and 3 give (6 - 18/6) / 1 = 3, the common size; sizes
    // 2 and 4 give (6 - 20/6) / 1, about 2.67.
    const double n = (N - theSumSquaredSizes / N) / (P - 1);
    // Solves "mean square among = within + n * among" for the component among populations. The
    // result is negative when populations differ less than chance would have it, and it is kept
    // so, not cut off at 0.
    const double theSigmaAmong = (theMsdAmong - theSigmaWithin) / n;
    const double theTotal = theSigmaAmong + theSigmaWithin;
    theResult.mRows = {
        {"Among populations", static_cast<long>(P - 1), theSsdAmong, theMsdAmong, theSigmaAmong, 0.0},
        {"Within populations", static_cast<long>(N - P), theSsdWithinPops, theMsdWithin, theSigmaWithin, 0.0},
        {"Total", static_cast<long>(N - 1), theSsdTotal, theSsdTotal / (N - 1), theTotal, 100.0}};
    theResult.mPhis = {{"Phi_ST", theSigmaAmong / theTotal, 0}};
  } else {
    const auto G = static_cast<double>(s.mRegionSums.size());
    double theSsdWithinRegions = 0.0;
    double theSumRegionSquares = 0.0;  // sum N_g^2
    std::vector<double> theWithinRegion(s.mRegionSums.size(), 0.0);  // sum over p in g of n_p^2
    for (std::size_t g = 0; g < s.mRegionSums.size(); ++g) {
      theSsdWithinRegions += s.mRegionSums[g] / s.mRegionSizes[g];
      theSumRegionSquares += s.mRegionSizes[g] * s.mRegionSizes[g];
    }
    for (std::size_t p = 0; p < s.mPopSums.size(); ++p) {
      theWithinRegion[static_cast<std::size_t>(s.mRegionOfPop[p])] += s.mPopSizes[p] * s.mPopSizes[p];
    }
    double theNestedSquares = 0.0;  // sum over g of (sum over p in g of n_p^2) / N_g
    for (std::size_t g = 0; g < s.mRegionSums.size(); ++g) theNestedSquares += theWithinRegion[g] / s.mRegionSizes[g];
    const double theSsdAmongRegions = theSsdTotal - theSsdWithinRegions;
    const double theSsdAmongPops = theSsdWithinRegions - theSsdWithinPops;
    const double theMsdAmongRegions = theSsdAmongRegions / (G - 1);
    const double theMsdAmongPops = theSsdAmongPops / (P - G);
    // With four populations of 2 in two regions, N = 8, the nested squares are 8/4 + 8/4 = 4, the
    // squared population sizes sum to 16 and the squared region sizes to 32. That gives n = 4/2 =
    // 2, n1 = 4 - 2 = 2 and n2 = 8 - 4 = 4: in a balanced design, the population size twice and
    // the region size.
    const double n = (N - theNestedSquares) / (P - G);
    const double n1 = (theNestedSquares - theSumSquaredSizes / N) / (G - 1);
    const double n2 = (N - theSumRegionSquares / N) / (G - 1);
    const double theSigmaPops = (theMsdAmongPops - theSigmaWithin) / n;
    // Needs theSigmaPops first, because the mean square among regions also contains n1 times the
    // variation among populations.
    const double theSigmaRegions = (theMsdAmongRegions - theSigmaWithin - n1 * theSigmaPops) / n2;
    const double theTotal = theSigmaRegions + theSigmaPops + theSigmaWithin;
    theResult.mRows = {
        {"Among regions", static_cast<long>(G - 1), theSsdAmongRegions, theMsdAmongRegions, theSigmaRegions, 0.0},
        {"Among populations within regions", static_cast<long>(P - G), theSsdAmongPops, theMsdAmongPops, theSigmaPops,
         0.0},
        {"Within populations", static_cast<long>(N - P), theSsdWithinPops, theMsdWithin, theSigmaWithin, 0.0},
        {"Total", static_cast<long>(N - 1), theSsdTotal, theSsdTotal / (N - 1), theTotal, 100.0}};
    // CalcAmova picks these by position: 0 for Phi_ST, 1 for Phi_SC and 2 for Phi_CT. A change of
    // order here must be made there too.
    theResult.mPhis = {{"Phi_ST", (theSigmaRegions + theSigmaPops) / theTotal, 0},
                       {"Phi_SC", theSigmaPops / (theSigmaPops + theSigmaWithin), 0},
                       {"Phi_CT", theSigmaRegions / theTotal, 0}};
  }
  // Total has to stay the last row: it supplies the divisor, and the loop stops short of it
  // because its 100 is already set. A negative component gives a negative percentage, so another
  // row can then exceed 100.
  for (std::size_t r = 0; r + 1 < theResult.mRows.size(); ++r) {
    theResult.mRows[r].mPercent = 100.0 * theResult.mRows[r].mSigma2 / theResult.mRows.back().mSigma2;
  }
  return theResult;
}

// Sums a partition given by a population per isolate and a region per
// population (none: one level).
PartitionSums SumPartition(const DistanceMatrix& iDistances, const std::vector<int>& iPopOfIsolate,
                           const std::vector<int>& iRegionOfPop, int iNumPops, int iNumRegions) {
  PartitionSums theSums;
  for (const std::vector<int>& theSet : Members(iPopOfIsolate, iNumPops)) {
    theSums.mPopSums.push_back(PairSum(iDistances, theSet));
    theSums.mPopSizes.push_back(static_cast<double>(theSet.size()));
  }
  if (iRegionOfPop.empty()) return theSums;
  std::vector<int> theRegionOfIsolate;
  // A region's sum runs over all pairs of its isolates, including pairs from two different
  // populations, so it cannot be had from the population sums alone.
  for (const int p : iPopOfIsolate) theRegionOfIsolate.push_back(iRegionOfPop[static_cast<std::size_t>(p)]);
  for (const std::vector<int>& theSet : Members(theRegionOfIsolate, iNumRegions)) {
    theSums.mRegionSums.push_back(PairSum(iDistances, theSet));
    theSums.mRegionSizes.push_back(static_cast<double>(theSet.size()));
  }
  theSums.mRegionOfPop = iRegionOfPop;
  return theSums;
}

// Fisher-Yates shuffle of the elements at the given places.
void ShuffleAt(std::vector<int>& ioValues, const std::vector<int>& iPlaces, yarl::RandomService& ioRng) {
  // Stops at i = 1, so n places cost n - 1 draws and a list of none or one costs nothing.
  // CalcAmova counts draws by this rule when it skips ahead, so both must change together. Values
  // at places not listed stay put.
  for (std::size_t i = iPlaces.size(); i > 1; --i) {
    const auto j = static_cast<std::size_t>(ioRng.UniformWhole(static_cast<long>(i)));
    std::swap(ioValues[static_cast<std::size_t>(iPlaces[i - 1])], ioValues[static_cast<std::size_t>(iPlaces[j])]);
  }
}

}  // namespace

int AmovaDesign::NumPops() const {
  // Labels count from 0, so the highest one plus 1 is the number of populations; a label left out
  // below it is counted as well.
  return mPopOfIsolate.empty() ? 0 : *std::max_element(mPopOfIsolate.begin(), mPopOfIsolate.end()) + 1;
}

int AmovaDesign::NumRegions() const {
  return mRegionOfPop.empty() ? 0 : *std::max_element(mRegionOfPop.begin(), mRegionOfPop.end()) + 1;
}

void CheckAmovaDesign(const AmovaDesign& iDesign) {
  const int theNumPops = iDesign.NumPops();
  if (theNumPops < 2) throw yarl::Error("AMOVA needs at least two populations");
  // More isolates than populations keeps N - P, the degrees of freedom within populations, above
  // 0.
  if (static_cast<int>(iDesign.mPopOfIsolate.size()) <= theNumPops) {
    throw yarl::Error("AMOVA needs a population of at least two isolates");
  }
  if (iDesign.mRegionOfPop.empty()) return;
  if (iDesign.NumRegions() < 2) throw yarl::Error("AMOVA with regions needs at least two regions");
  // Keeps P - G above 0; with one population in each region, variation among populations could not
  // be told from variation among regions.
  if (iDesign.NumRegions() >= theNumPops) {
    throw yarl::Error("AMOVA with regions needs a region of at least two populations");
  }
}

AmovaResult CalcAmova(const DistanceMatrix& iDistances, const AmovaDesign& iDesign, long iNumRandomizations,
                      yarl::RandomService& ioRng, unsigned int iNumJobs, yarl::ProgressObserver* iProgress,
                      const AmovaPiece* iPiece) {
  CheckAmovaDesign(iDesign);
  YARL_ASSERT(iDesign.mPopOfIsolate.size() == iDistances.mSize);
  const int theNumPops = iDesign.NumPops();
  const int theNumRegions = iDesign.NumRegions();
  const bool isNested = theNumRegions > 0;
  const auto N = static_cast<double>(iDistances.mSize);
  std::vector<int> theEveryone(iDistances.mSize);
  std::iota(theEveryone.begin(), theEveryone.end(), 0);
  // The sum over all pairs does not depend on the partition, so one value serves the observed
  // design and every permutation.
  const double theTotalSum = PairSum(iDistances, theEveryone);

  const PartitionSums theObservedSums =
      SumPartition(iDistances, iDesign.mPopOfIsolate, iDesign.mRegionOfPop, theNumPops, theNumRegions);
  AmovaResult theResult = Decompose(theObservedSums, theTotalSum, N);
  // Holds the number for the whole test even when only a piece is computed; AddAmovaTally requires
  // it to agree between pieces.
  theResult.mNumRandomizations = iNumRandomizations;
  // Returns before any draw, so the generator is left as it was and iPiece is not looked at.
  if (iNumRandomizations == 0) return theResult;

  // The isolates of each region, among which Phi_SC's permutations move populations' labels.
  std::vector<std::vector<int>> theRegionIsolates;
  if (isNested) {
    std::vector<int> theRegionOfIsolate;
    for (const int p : iDesign.mPopOfIsolate) theRegionOfIsolate.push_back(iDesign.mRegionOfPop[static_cast<std::size_t>(p)]);
    theRegionIsolates = Members(theRegionOfIsolate, theNumRegions);
  }
  std::vector<int> thePopPlaces(static_cast<std::size_t>(theNumPops));
  std::iota(thePopPlaces.begin(), thePopPlaces.end(), 0);
  // Moving whole populations among regions leaves every sum between two
  // populations as it is: a region's sum adds up those of its populations.
  const auto P = static_cast<std::size_t>(theNumPops);
  std::vector<double> theBetweenPops;
  if (isNested) {
    theBetweenPops.assign(P * P, 0.0);
    for (std::size_t i = 0; i < iDistances.mSize; ++i) {
      const auto p = static_cast<std::size_t>(iDesign.mPopOfIsolate[i]);
      for (std::size_t j = i + 1; j < iDistances.mSize; ++j) {
        const auto q = static_cast<std::size_t>(iDesign.mPopOfIsolate[j]);
        // Only cells with the lower population first are filled. With P = 3, a pair from
        // populations 2 and 1 goes to cell 1 * 3 + 2 = 5, and theRegionsMoved reads it with the
        // same order.
        if (p != q) theBetweenPops[std::min(p, q) * P + std::max(p, q)] += iDistances.At(i, j);
      }
    }
  }
  const auto theRegionsMoved = [&](const std::vector<int>& iRegionOfPop) {
    PartitionSums theSums = theObservedSums;
    theSums.mRegionOfPop = iRegionOfPop;
    // Sizes are rebuilt along with the sums, since regions that exchange populations of unequal
    // size change size too. The population sums and sizes copied above stay valid.
    theSums.mRegionSums.assign(static_cast<std::size_t>(theNumRegions), 0.0);
    theSums.mRegionSizes.assign(static_cast<std::size_t>(theNumRegions), 0.0);
    for (std::size_t p = 0; p < P; ++p) {
      const auto g = static_cast<std::size_t>(iRegionOfPop[p]);
      theSums.mRegionSums[g] += theObservedSums.mPopSums[p];
      theSums.mRegionSizes[g] += theObservedSums.mPopSizes[p];
      for (std::size_t q = p + 1; q < P; ++q) {
        if (static_cast<std::size_t>(iRegionOfPop[q]) == g) theSums.mRegionSums[g] += theBetweenPops[p * P + q];
      }
    }
    return theSums;
  };

  // A replicate draws, in this order: isolates among all populations (Phi_ST),
  // then with regions isolates within their regions (Phi_SC) and populations
  // among regions (Phi_CT). Each permutes the observed partition.
  struct Replicate {
    std::vector<int> mAcross;         // population per isolate, permuted over all
    std::vector<int> mWithinRegions;  // population per isolate, permuted within regions
    std::vector<int> mRegions;        // region per population, permuted
    std::vector<double> mPhis;        // Phi_ST, Phi_SC, Phi_CT as in the result
  };
  // All random draws are made here and none in theWork, which reads shared data and writes only
  // its own slot. The draws a replicate gets thus do not hang on the timing of the jobs. Every
  // shuffle starts from the observed labels, not from the previous replicate's.
  const auto thePrepare = [&](std::size_t, Replicate& oSlot) {
    oSlot.mAcross = iDesign.mPopOfIsolate;
    ShuffleAt(oSlot.mAcross, theEveryone, ioRng);
    if (!isNested) return;
    oSlot.mWithinRegions = iDesign.mPopOfIsolate;
    for (const std::vector<int>& thePlaces : theRegionIsolates) ShuffleAt(oSlot.mWithinRegions, thePlaces, ioRng);
    oSlot.mRegions = iDesign.mRegionOfPop;
    ShuffleAt(oSlot.mRegions, thePopPlaces, ioRng);
  };
  const auto theWork = [&](unsigned int, std::size_t, Replicate& ioSlot) {
    // Values left in the slot would shift the positions by which theFinish matches them to the
    // observed Phis.
    ioSlot.mPhis.clear();
    const auto thePhi = [&](const PartitionSums& iSums, std::size_t iWhich) {
      return Decompose(iSums, theTotalSum, N).mPhis[iWhich].mValue;
    };
    ioSlot.mPhis.push_back(
        thePhi(SumPartition(iDistances, ioSlot.mAcross, iDesign.mRegionOfPop, theNumPops, theNumRegions), 0));
    if (!isNested) return;
    // Within regions the regions' sums stay; among regions the populations' sums do.
    PartitionSums theWithin = theObservedSums;
    // The empty region list skips the region sums, which this shuffle cannot change. Sizes are not
    // taken over either: a shuffle moves labels but keeps how often each occurs.
    const PartitionSums thePops = SumPartition(iDistances, ioSlot.mWithinRegions, {}, theNumPops, 0);
    theWithin.mPopSums = thePops.mPopSums;
    ioSlot.mPhis.push_back(thePhi(theWithin, 1));
    ioSlot.mPhis.push_back(thePhi(theRegionsMoved(ioSlot.mRegions), 2));
  };
  // The permutations made: all, or the piece's. Each draws a fixed number
  // of times (one draw per element of each shuffle but the last), so a
  // piece moves the generator past the permutations before its own.
  const long theFirst = iPiece ? iPiece->mFirst : 1;
  const long theLast = iPiece ? iPiece->mLast : iNumRandomizations;
  YARL_ASSERT(1 <= theFirst && theFirst <= theLast && theLast <= iNumRandomizations);
  const auto theNumComputed = theLast - theFirst + 1;
  const auto theDrawsOf = [](std::size_t iSize) { return static_cast<std::uint64_t>(iSize > 1 ? iSize - 1 : 0); };
  // Ten isolates in regions of 6 and 4, with four populations, cost 9 + 5 + 3 + 3 = 20 draws per
  // replicate, so a piece starting at permutation 11 skips 200. A shuffle added to thePrepare must
  // be counted here, or pieces would no longer match a full run.
  std::uint64_t theDrawsPerReplicate = theDrawsOf(theEveryone.size());
  if (isNested) {
    for (const std::vector<int>& thePlaces : theRegionIsolates) theDrawsPerReplicate += theDrawsOf(thePlaces.size());
    theDrawsPerReplicate += theDrawsOf(thePopPlaces.size());
  }
  ioRng.Skip(theDrawsPerReplicate * static_cast<std::uint64_t>(theFirst - 1));
  const auto theFinish = [&](std::size_t iItem, const Replicate& iSlot) {
    for (std::size_t k = 0; k < iSlot.mPhis.size(); ++k) {
      const double theObserved = theResult.mPhis[k].mValue;
      // The margin is at least 1e-10: an observed 0.25 counts permuted values from 0.2499999999
      // up. If all distances are 0 the Phis are 0/0, not a number, and the comparison never counts
      // them.
      if (iSlot.mPhis[k] >= theObserved - kTieMargin * std::max(1.0, std::fabs(theObserved))) {
        ++theResult.mPhis[k].mNumAsLarge;
      }
    }
    if (iProgress != nullptr) iProgress->Update(static_cast<long>(iItem + 1), theNumComputed);
  };
  yarl::RunInOrder<Replicate>(iNumJobs, static_cast<std::size_t>(theNumComputed), thePrepare, theWork, theFinish);
  return theResult;
}

void WriteAmovaTally(std::ostream& ioStream, const AmovaResult& iResult) {
  ioStream << "randomizations " << iResult.mNumRandomizations << "\nphis " << iResult.mPhis.size() << "\n";
  for (const AmovaPhi& thePhi : iResult.mPhis) {
    ioStream << thePhi.mName << " ";
    // The value must survive writing and reading to the last bit, because AddAmovaTally compares
    // the bytes. The table rows are not written.
    WriteExact(ioStream, thePhi.mValue);
    ioStream << " " << thePhi.mNumAsLarge << "\n";
  }
}

bool ReadAmovaTally(std::istream& ioStream, AmovaResult& oResult) {
  // Filled in a local, so oResult stays untouched on any failure. On success its rows are empty,
  // as the tally holds none.
  AmovaResult theResult;
  std::string theKey;
  std::size_t theNumPhis = 0;
  if (!(ioStream >> theKey >> theResult.mNumRandomizations) || theKey != "randomizations" ||
      theResult.mNumRandomizations < 1) {
    return false;
  }
  if (!(ioStream >> theKey >> theNumPhis) || theKey != "phis" || theNumPhis < 1 || theNumPhis > 3) return false;
  for (std::size_t k = 0; k < theNumPhis; ++k) {
    AmovaPhi thePhi;
    // A count can lie between 0 and the number of randomizations; anything outside rejects the
    // whole tally.
    if (!(ioStream >> thePhi.mName) || !ReadExact(ioStream, thePhi.mValue) || !(ioStream >> thePhi.mNumAsLarge) ||
        thePhi.mNumAsLarge < 0 || thePhi.mNumAsLarge > theResult.mNumRandomizations) {
      return false;
    }
    theResult.mPhis.push_back(thePhi);
  }
  // White space may follow the last Phi, but any other text makes the tally invalid.
  ioStream >> std::ws;
  if (!ioStream.eof()) return false;
  oResult = std::move(theResult);
  return true;
}

bool AddAmovaTally(AmovaResult& ioSum, const AmovaResult& iOther) {
  bool isSame = iOther.mNumRandomizations == ioSum.mNumRandomizations && iOther.mPhis.size() == ioSum.mPhis.size();
  for (std::size_t k = 0; isSame && k < ioSum.mPhis.size(); ++k) {
    // Equal bytes show that both tallies come from the same observed values. Unlike ==, this
    // accepts two identical not-a-number values and tells 0.0 from -0.0.
    isSame = iOther.mPhis[k].mName == ioSum.mPhis[k].mName &&
             std::memcmp(&iOther.mPhis[k].mValue, &ioSum.mPhis[k].mValue, sizeof(double)) == 0;
  }
  if (!isSame) return false;
  // Reached only after every Phi has matched, so a refused tally leaves ioSum as it was. Each
  // piece is to be added once: a tally does not record which permutations it covers.
  for (std::size_t k = 0; k < ioSum.mPhis.size(); ++k) ioSum.mPhis[k].mNumAsLarge += iOther.mPhis[k].mNumAsLarge;
  return true;
}
