// Population differentiation: theta from the allele counts of the chosen
// populations at every usable locus, and its randomisation test, in which
// whole isolates are reassigned at random among the chosen populations.
#include <cstdint>
#include <limits>
#include <memory>
#include <ostream>
#include <vector>

#include "Assert.h"
#include "Error.h"
#include "theta/FastTheta.h"
#include "data/Frequency.h"
#include "Jobs.h"
#include "data/StatFormat.h"
#include "data/TessarinModel.h"
#include "theta/ThetaFile.h"
#include "theta/ThetaSums.h"
#include "theta/ThetaTally.h"

namespace {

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
ThetaSums SumThetaComponents(const TessarinModel& iModel, const Combination& iSortedPops) {
  ThetaSums theSums;
  std::vector<Frequency> thePopCounts(iSortedPops.Size());
  Frequency thePooled;
  ThetaLocusCounts theCounts;

  for (unsigned int theLocus = 0; theLocus < iModel.GetNumCols(); ++theLocus) {
    thePooled.Clear();
    theCounts.mPopSizes.clear();
    theCounts.mPopSumSquares.clear();
    for (unsigned int m = 0; m < iSortedPops.Size(); ++m) {
      int theFrom = 0;
      int theTo = 0;
      iModel.mPops.GetBounds(static_cast<int>(iSortedPops[m]), theFrom, theTo);
      thePopCounts[m].Clear();
      CountAlleles(iModel, theFrom, theTo, theLocus, thePopCounts[m]);
      thePooled.Add(thePopCounts[m]);
      theCounts.mPopSizes.push_back(thePopCounts[m].Value());
      theCounts.mPopSumSquares.push_back(SumOfSquares(thePopCounts[m]));
    }
    theCounts.mPooledSize = thePooled.Value();
    theCounts.mPooledSumSquares = SumOfSquares(thePooled);
    theCounts.mNumPooledAlleles = thePooled.Size();
    AddThetaLocus(theLocus, theCounts, theSums);
  }
  return theSums;
}

}  // namespace

void AddThetaLocus(unsigned int iLocus, const ThetaLocusCounts& iCounts, ThetaSums& ioSums) {
  if (iCounts.mNumPooledAlleles < 2) return;  // monomorphic, or no data at all

  // The symbols of the estimator: r populations with data, n_m alleles in
  // population m, n_mu copies of allele u there, N alleles in all, n_u
  // copies of allele u in all. Sums of squared counts are kept in whole
  // numbers, so that the same counts in another key order give the very
  // same theta (a replicate equal to the observed data ties exactly).
  const auto theN = static_cast<double>(iCounts.mPooledSize);
  double theR = 0.0;
  long long theSumSqSizes = 0;  // sum of n_m^2
  double theX = 0.0;            // sum of n_mu^2 / n_m
  for (std::size_t m = 0; m < iCounts.mPopSizes.size(); ++m) {
    const long long theSize = iCounts.mPopSizes[m];
    if (theSize == 0) continue;
    theR += 1.0;
    theSumSqSizes += theSize * theSize;
    theX += static_cast<double>(iCounts.mPopSumSquares[m]) / static_cast<double>(theSize);
  }
  if (theR < 2.0 || theN == theR) {
    ioSums.mUnusableLoci.push_back(iLocus);
    return;
  }
  const auto theY = static_cast<double>(iCounts.mPooledSumSquares);  // sum of n_u^2
  const double theNBar = theN / theR;
  const double theNC = (theN - static_cast<double>(theSumSqSizes) / theN) / (theR - 1.0);

  const double theQ2 = (theX - theR) / (theR * (theNBar - 1.0));
  const double theQ3 =
      (theY - theX * theNBar * (theNC - 1.0) / (theNBar - 1.0)) / (theR * (theR - 1.0) * theNBar * theNC) +
      ((theNBar - theNC) / (theNC * (theNBar - 1.0))) * (1.0 - theX / (theR - 1.0));
  ioSums.mSumQ2 += theQ2;
  ioSums.mSumQ3 += theQ3;
  ++ioSums.mNumLociUsed;
}

double ThetaFromSums(const ThetaSums& iSums) {
  const double theDivisor = iSums.mNumLociUsed - iSums.mSumQ3;
  if (iSums.mNumLociUsed == 0 || theDivisor == 0.0) return std::numeric_limits<double>::quiet_NaN();
  return (iSums.mSumQ2 - iSums.mSumQ3) / theDivisor;
}

double TessarinModel::CalcThetaChoiceLoop(std::ostream& ioResults, Combination& iSelectedPops,
                                          unsigned int iNumRandomizations, std::string* oPValue, ThetaPiece* ioPiece) {
  InitThetaFile(ioResults);

  iSelectedPops.Sort();
  WriteThetaSelection(ioResults, iSelectedPops);
  // The fast computation keeps its own coded copy of the data, shuffled in step with the plain one.
  std::unique_ptr<FastTheta> theFast;
  if (!mUseReference) theFast = std::make_unique<FastTheta>(*this, iSelectedPops);
  const ThetaSums theObserved = theFast ? theFast->Sums() : SumThetaComponents(*this, iSelectedPops);
  ThetaTally theTally = WriteThetaObserved(ioResults, theObserved, iNumRandomizations);
  if (iNumRandomizations == 0) return theTally.mObserved;

  // The replicates computed: all of them, or the piece's.
  const long theFirst = ioPiece ? ioPiece->mFirst : 1;
  const long theLast = ioPiece ? ioPiece->mLast : iNumRandomizations;
  YARL_ASSERT(1 <= theFirst && theFirst <= theLast && theLast <= static_cast<long>(iNumRandomizations));
  if (ioPiece) ioPiece->mHeadSize = static_cast<long long>(ioResults.tellp());
  BackupWorkingData();
  const Partition theLinkages = mLinkages;
  // One randomisation of the plain computation: whole isolates change population.
  const auto theShufflePlain = [&] {
    mLinkages.MergeAll();
    ShufflePops(iSelectedPops);
    mLinkages = theLinkages;
  };
  // Each replicate shuffles the one before: the calling thread shuffles in
  // turn (the fast computation its coded copy, handing each replicate's
  // codes on), the jobs sum the fast replicates, and the thetas are written
  // in replicate order. A piece first replays the shuffles before its own.
  struct ReplicateSlot {
    std::unique_ptr<AlleleCodes> mCodes;
    double mTheta = 0.0;
  };
  const unsigned int theNumJobs = theFast ? mNumJobs : 1;
  std::vector<FastTheta> theWorkers;
  if (theFast) theWorkers.assign(theNumJobs, *theFast);
  const auto thePrepare = [&](std::size_t, ReplicateSlot& oSlot) {
    if (theFast) {
      theFast->ShufflePops(mRng, mDoMissingShuffle);
      if (oSlot.mCodes) {
        *oSlot.mCodes = theFast->Codes();
      } else {
        oSlot.mCodes = std::make_unique<AlleleCodes>(theFast->Codes());
      }
    } else {
      theShufflePlain();
      oSlot.mTheta = ThetaFromSums(SumThetaComponents(*this, iSelectedPops));
    }
  };
  // Missing data may leave a replicate without a usable locus: its theta is then not a number.
  const auto theWork = [&](unsigned int iWorker, std::size_t, ReplicateSlot& ioSlot) {
    if (theFast) ioSlot.mTheta = ThetaFromSums(theWorkers[iWorker].Sums(*ioSlot.mCodes));
  };
  const long theNumComputed = theLast - theFirst + 1;
  const auto theFinish = [&](std::size_t iItem, ReplicateSlot& iSlot) {
    const long i = theFirst + static_cast<long>(iItem);
    if (i % 10 == 0) Console() << "Doing randomization " << i << " of " << iNumRandomizations << " ..." << std::endl;
    NoteProgress(static_cast<long>(iItem) + 1, theNumComputed);
    WriteThetaReplicate(ioResults, i, iSlot.mTheta);
    theTally.CountReplicate(iSlot.mTheta);
  };
  try {
    const auto theNumReplayed = static_cast<std::uint64_t>(theFirst - 1);
    if (theFast) {
      theFast->ReplayShuffles(mRng, mDoMissingShuffle, theNumReplayed);
    } else {
      for (std::uint64_t n = 0; n < theNumReplayed; ++n) theShufflePlain();
    }
    yarl::RunInOrder<ReplicateSlot>(theNumJobs, static_cast<std::size_t>(theNumComputed), thePrepare, theWork,
                                    theFinish);
  } catch (...) {
    mLinkages = theLinkages;
    RestoreWorkingData();
    throw;
  }
  RestoreWorkingData();

  if (ioPiece) {
    ioPiece->mTally = theTally;
  } else {
    WriteThetaPValue(theTally, ioResults);
    if (oPValue != nullptr) *oPValue = ThetaPValueText(theTally, ioResults);
  }
  return theTally.mObserved;
}

void TessarinModel::CalcThetaChoice(double& oTheta, Combination& iSelectedPops) const {
  iSelectedPops.Sort();
  const ThetaSums theSums =
      mUseReference ? SumThetaComponents(*this, iSelectedPops) : FastTheta(*this, iSelectedPops).Sums();
  if (theSums.mNumLociUsed == 0) throw yarl::Error(kNoUsableThetaLocus);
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
