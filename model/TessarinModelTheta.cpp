// Population differentiation: theta from the allele counts of the chosen
// populations at every usable locus, and its randomisation test, in which
// whole isolates are reassigned at random among the chosen populations.
#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

#include "Error.h"
#include "Frequency.h"
#include "StatFormat.h"
#include "TessarinModel.h"

namespace {

const char* const kNoUsableLocus = "Need to be able to sample at least 1 polymorphic locus";

// The per-locus components of theta, summed over the usable loci.
struct ThetaSums {
  double mSumQ2 = 0.0;
  double mSumQ3 = 0.0;
  unsigned int mNumLociUsed = 0;
  // Polymorphic loci left out because fewer than 2 chosen populations have
  // data there, or each of them has a single allele (a divisor would be 0).
  std::vector<unsigned int> mUnusableLoci;
};

// Adds the non-missing alleles of the isolates iFrom .. iTo at one locus to ioCounts.
void CountAlleles(const TessarinModel& iModel, int iFrom, int iTo, unsigned int iLocus, Frequency& ioCounts) {
  for (int theRow = iFrom; theRow <= iTo; ++theRow) {
    const auto theRowIndex = static_cast<std::size_t>(theRow);
    if (iModel.GetPloidy() == kPloidy_Haploid) {
      const std::string& theAllele = (*iModel.HaploData())[theRowIndex][iLocus];
      if (!TessarinModel::IsMissing(theAllele)) ioCounts.Increment(theAllele, 1);
    } else {
      const tAllelePair& theCell = (*iModel.DiploData())[theRowIndex][iLocus];
      if (!TessarinModel::IsMissing(theCell.alleleA)) ioCounts.Increment(theCell.alleleA, 1);
      if (!TessarinModel::IsMissing(theCell.alleleB)) ioCounts.Increment(theCell.alleleB, 1);
    }
  }
}

// The sum of the squared counts of a table.
long long SumOfSquares(const Frequency& iCounts) {
  long long theSum = 0;
  for (int i = 0; i < iCounts.Size(); ++i) {
    const long long theCount = iCounts.ValueByIndex(static_cast<unsigned int>(i));
    theSum += theCount * theCount;
  }
  return theSum;
}

// Walks the loci of the working data and sums Q2 and Q3 over the usable ones.
// At each locus only the chosen populations with data there count towards r.
ThetaSums SumThetaComponents(const TessarinModel& iModel, const Combination& iSortedPops) {
  ThetaSums theSums;
  std::vector<Frequency> thePopCounts(iSortedPops.Size());
  Frequency thePooled;

  for (unsigned int theLocus = 0; theLocus < iModel.GetNumCols(); ++theLocus) {
    thePooled.Clear();
    for (unsigned int m = 0; m < iSortedPops.Size(); ++m) {
      int theFrom = 0;
      int theTo = 0;
      iModel.mPops.GetBounds(static_cast<int>(iSortedPops[m]), theFrom, theTo);
      thePopCounts[m].Clear();
      CountAlleles(iModel, theFrom, theTo, theLocus, thePopCounts[m]);
      thePooled.Add(thePopCounts[m]);
    }
    if (thePooled.Size() < 2) continue;  // monomorphic, or no data at all

    // The symbols of the estimator: r populations with data, n_m alleles in
    // population m, n_mu copies of allele u there, N alleles in all, n_u
    // copies of allele u in all. Sums of squared counts are kept in whole
    // numbers, so that the same counts in another key order give the very
    // same theta (a replicate equal to the observed data ties exactly).
    const double theN = thePooled.Value();
    double theR = 0.0;
    long long theSumSqSizes = 0;  // sum of n_m^2
    double theX = 0.0;            // sum of n_mu^2 / n_m
    for (const Frequency& thePop : thePopCounts) {
      const long long theSize = thePop.Value();
      if (theSize == 0) continue;
      theR += 1.0;
      theSumSqSizes += theSize * theSize;
      theX += static_cast<double>(SumOfSquares(thePop)) / static_cast<double>(theSize);
    }
    if (theR < 2.0 || theN == theR) {
      theSums.mUnusableLoci.push_back(theLocus);
      continue;
    }
    const auto theY = static_cast<double>(SumOfSquares(thePooled));  // sum of n_u^2
    const double theNBar = theN / theR;
    const double theNC = (theN - static_cast<double>(theSumSqSizes) / theN) / (theR - 1.0);

    const double theQ2 = (theX - theR) / (theR * (theNBar - 1.0));
    const double theQ3 =
        (theY - theX * theNBar * (theNC - 1.0) / (theNBar - 1.0)) / (theR * (theR - 1.0) * theNBar * theNC) +
        ((theNBar - theNC) / (theNC * (theNBar - 1.0))) * (1.0 - theX / (theR - 1.0));
    theSums.mSumQ2 += theQ2;
    theSums.mSumQ3 += theQ3;
    ++theSums.mNumLociUsed;
  }
  return theSums;
}

// Theta from the summed components; not a number when no locus was usable
// or the final divisor is 0.
double ThetaFromSums(const ThetaSums& iSums) {
  const double theDivisor = iSums.mNumLociUsed - iSums.mSumQ3;
  if (iSums.mNumLociUsed == 0 || theDivisor == 0.0) return std::numeric_limits<double>::quiet_NaN();
  return (iSums.mSumQ2 - iSums.mSumQ3) / theDivisor;
}

}  // namespace

double TessarinModel::CalcThetaChoiceLoop(std::ostream& ioResults, Combination& iSelectedPops,
                                          unsigned int iNumRandomizations) {
  InitThetaFile(ioResults);

  iSelectedPops.Sort();
  ioResults << "Populations selected for analysis:";
  for (unsigned int m = 0; m < iSelectedPops.Size(); ++m) ioResults << " " << iSelectedPops[m] + 1;
  ioResults << std::endl;
  const ThetaSums theObserved = SumThetaComponents(*this, iSelectedPops);
  if (!theObserved.mUnusableLoci.empty()) {
    ioResults << "Loci skipped because fewer than 2 populations have data or each has only 1 allele:";
    for (const unsigned int theLocus : theObserved.mUnusableLoci) ioResults << " " << theLocus + 1;
    ioResults << std::endl;
  }
  ioResults << std::endl;
  ioResults << "---" << std::endl << std::endl;

  if (theObserved.mNumLociUsed == 0) throw yarl::Error(kNoUsableLocus);
  const double theTheta = ThetaFromSums(theObserved);
  ioResults << "Theta:\t";
  WriteStat(ioResults, theTheta);
  ioResults << std::endl;
  if (iNumRandomizations == 0) return theTheta;

  ioResults << std::endl << "Randomizations" << std::endl << "--------------" << std::endl << std::endl;
  BackupWorkingData();
  const Partition theLinkages = mLinkages;
  unsigned int theNumAsLarge = 0;
  try {
    for (unsigned int i = 1; i <= iNumRandomizations; ++i) {
      if (i % 10 == 0) Console() << "Doing randomization " << i << " of " << iNumRandomizations << " ..." << std::endl;
      // One linkage group over all loci: whole isolates change population.
      mLinkages.MergeAll();
      ShufflePops(iSelectedPops);
      mLinkages = theLinkages;

      // Missing data may leave a replicate without a usable locus: its theta is then not a number.
      const double theRandTheta = ThetaFromSums(SumThetaComponents(*this, iSelectedPops));
      ioResults << "Randomization #" << i << ":\t";
      WriteStat(ioResults, theRandTheta);
      ioResults << std::endl;
      if (theRandTheta >= theTheta) ++theNumAsLarge;
    }
  } catch (...) {
    mLinkages = theLinkages;
    RestoreWorkingData();
    throw;
  }
  RestoreWorkingData();

  ioResults << std::endl << "P value:\t";
  if (!std::isfinite(theTheta)) {
    WriteStat(ioResults, theTheta);
  } else if (theNumAsLarge == 0) {
    ioResults << "< ";
    WriteStat(ioResults, 1.0 / iNumRandomizations);
  } else {
    WriteStat(ioResults, static_cast<double>(theNumAsLarge) / iNumRandomizations);
  }
  ioResults << std::endl;
  return theTheta;
}

void TessarinModel::CalcThetaChoice(double& oTheta, Combination& iSelectedPops) const {
  iSelectedPops.Sort();
  const ThetaSums theSums = SumThetaComponents(*this, iSelectedPops);
  if (theSums.mNumLociUsed == 0) throw yarl::Error(kNoUsableLocus);
  oTheta = ThetaFromSums(theSums);
}

void TessarinModel::ShufflePops(Combination& iSelectedPops) {
  std::vector<int> thePool;
  for (unsigned int m = 0; m < iSelectedPops.Size(); ++m) {
    int theFrom = 0;
    int theTo = 0;
    mPops.GetBounds(static_cast<int>(iSelectedPops[m]), theFrom, theTo);
    for (int theRow = theFrom; theRow <= theTo; ++theRow) thePool.push_back(theRow);
  }

  for (int g = 0; g < mLinkages.GetNumParts(); ++g) {
    int theFirstLocus = 0;
    int theLastLocus = 0;
    mLinkages.GetBounds(g, theFirstLocus, theLastLocus);
    for (std::size_t j = 0; j < thePool.size(); ++j) {
      const int theOld = thePool[j];
      const int theNew = thePool[static_cast<std::size_t>(mRng.UniformWhole(static_cast<long>(thePool.size())))];
      if (theNew == theOld) continue;
      for (int k = theFirstLocus; k <= theLastLocus; ++k) SwapAllele(k, theNew, theOld);
    }
  }
}
