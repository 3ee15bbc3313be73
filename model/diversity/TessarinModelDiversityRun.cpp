// The diversity and linkage disequilibrium run: the seven statistics of the
// observed data and of every randomised replicate, their P values, and the
// optional pairwise and NEXUS files.
//
// The fast computation draws each replicate as a ShuffleMap (the working
// data stay as they are) and spreads the replicates over the model's jobs:
// replicate i draws from the generator's state after (i - 1) replicates'
// draws, its statistics and file lines are made by a worker, and the calling
// thread writes them, tells the progress observer and counts them in
// replicate order, so the files do not depend on the number of jobs.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include <cmath>
#include <memory>
#include <ostream>
#include <sstream>

#include "Assert.h"
#include "diversity/DiversityTally.h"
#include "diversity/FastStats.h"
#include "diversity/PairwiseCell.h"
#include "Jobs.h"
#include "diversity/ShuffleMap.h"
#include "diversity/StatsFileRows.h"
#include "data/StatFormat.h"
#include "data/TessarinModel.h"

namespace {

// Puts the observed data back if a failure escapes in mid-run, so the data
// the user sees between commands are never left shuffled.
class WorkingDataGuard {
 public:
  explicit WorkingDataGuard(TessarinModel& ioModel) : mModel(ioModel) {}
  ~WorkingDataGuard() {
    if (mIsArmed) mModel.RestoreWorkingData();
  }
  WorkingDataGuard(const WorkingDataGuard&) = delete;
  WorkingDataGuard& operator=(const WorkingDataGuard&) = delete;
  void Arm() { mIsArmed = true; }
  void Disarm() { mIsArmed = false; }

 private:
  TessarinModel& mModel;
  bool mIsArmed = false;
};

// One replicate of the fast computation, from its worker to the writer.
struct ReplicateResult {
  StatRow mStats{};
  int mNumDiff = 0;
  int mMaxFreq = 0;
  std::string mPairsLine;          // the pairwise file's line after the replicate number
  std::vector<double> mPairHits;   // per pair of loci: 1 where the value reaches the observed one
  std::string mPaupBlocks;         // the NEXUS blocks of the replicate
};

// What one worker keeps from replicate to replicate.
struct ReplicateWorker {
  FastStats mSums;
  yarl::RandomService mRng;
  std::vector<std::uint32_t> mSources;
  std::ostringstream mPairsText;  // formatted as the pairwise file
  std::ostringstream mPaupText;   // formatted as the NEXUS file
};

}  // namespace

std::vector<StatSummary> TessarinModel::CalcDiversity(bool iDoPairwiseStats, long iNumRandomizations, bool iDoPaupOutput,
                                  std::ostream& iStatsStream, std::ostream& iPairsStream,
                                  std::ostream& iPaupStream, DiversityPiece* ioPiece) {
  // The fast computation codes the observed data once and then every
  // replicate; the plain one works on the texts over every pair of isolates,
  // and stands in when the data have too many classes for the fast one.
  std::unique_ptr<FastStats> theFast;
  if (!mUseReference) theFast = std::make_unique<FastStats>(*this);
  if (theFast && !theFast->IsUsable()) theFast.reset();
  if (!theFast) {
    CalcVarDistances();
  } else {
    theFast->Update(*this);
    CalcVarDistances(*theFast);
  }
  if (mIsDataRankable) PrepRBarSCalc();

  // The replicates computed: all of them, or the piece's.
  const long theFirst = ioPiece ? ioPiece->mFirst : 1;
  const long theLast = ioPiece ? ioPiece->mLast : iNumRandomizations;
  YARL_ASSERT(iNumRandomizations == 0 ? theFirst > theLast : 1 <= theFirst && theLast <= iNumRandomizations);
  const long theNumComputed = theLast >= theFirst ? theLast - theFirst + 1 : 0;

  DiversityTally theTally;
  theTally.mNumRandomizations = iNumRandomizations;
  theTally.mIsRankable = mIsDataRankable;
  std::vector<double> thePairRVals;

  InitStatsFile(iStatsStream);
  if (iDoPaupOutput) InitPaupFile(iPaupStream);
  if (iDoPairwiseStats) {
    InitPairsFile(iPairsStream);
    thePairRVals.assign(mNumPairsSites, 0.0);
    theTally.mPairCounts.assign(mNumPairsSites, 0.0);
  }

  StatsFileRows theRows(iStatsStream, theTally);
  const auto theNoteReplicate = [&](long i) {
    if (i % 10 == 0) {
      Console() << "Doing randomization " << i << " of " << iNumRandomizations << " ..." << std::endl;
    }
    NoteProgress(i - theFirst + 1, theNumComputed);
  };
  // Replicate i starts where the generator is after the draws of the replicates before it.
  const long theFirstState = mRng.GetState();
  const std::uint64_t theDrawsPerShuffle = iNumRandomizations > 0 ? ShuffleMap(*this).DrawsPerShuffle() : 0;
  const auto theMoveToReplicate = [&](yarl::RandomService& ioRng, long i) {
    ioRng.SetSeed(theFirstState);
    ioRng.Skip(theDrawsPerShuffle * static_cast<std::uint64_t>(i - 1));
  };

  // The plain computation takes every dataset in turn; the fast one only the
  // observed data here, its replicates below.
  WorkingDataGuard theGuard(*this);
  for (long i = 0; i <= (theFast ? 0 : theLast); i = i == 0 ? theFirst : i + 1) {
    if (i > 0) theNoteReplicate(i);
    if (iNumRandomizations > 0) {
      if (i == 0) {
        BackupWorkingData();
      } else {
        if (i == theFirst) theMoveToReplicate(mRng, i);
        theGuard.Arm();
        ShuffleDataset();
      }
    }

    StatRow theStats{};
    int theNumDiff = 0;
    int theMaxFreq = 0;
    if (theFast) {
      CalcDiversityStats(*theFast, theStats[kDiver], theNumDiff, theMaxFreq, theStats[kPrCompat]);
      CalcIndexAssocRBarD(*theFast, theStats[kIndAssoc], theStats[kRBarD]);
    } else {
      CalcNumDiff(theStats[kDiver], theNumDiff, theMaxFreq);
      CalcPorpCompat(theStats[kPrCompat]);
      CalcIndexAssocRBarD(theStats[kIndAssoc], theStats[kRBarD]);
    }
    theStats[kNumDiff] = theNumDiff;
    theStats[kMaxFreq] = theMaxFreq;
    if (mIsDataRankable) CalcRBarS(theStats[kRBarS]);

    theRows.Record(i, theStats);

    if (iDoPairwiseStats) {
      iPairsStream << (i == 0 ? std::string("Observed") : std::to_string(i)) << "\t";
      if (theFast) {
        CalcPairwiseStats(*theFast, iPairsStream, thePairRVals, theTally.mPairCounts, i == 0);
      } else {
        CalcPairwiseStats(iPairsStream, thePairRVals, theTally.mPairCounts, i == 0);
      }
      if (i == 0) iPairsStream << std::endl;
    }

    if (iDoPaupOutput) {
      WritePaupDataOpening(iPaupStream, i);
      OutputAsPaup(iPaupStream);
    }

    if (iNumRandomizations > 0 && i > 0) {
      RestoreWorkingData();
      theGuard.Disarm();
    }
    if (i == 0 && ioPiece) {
      ioPiece->mHeadSizes = {static_cast<long long>(iStatsStream.tellp()), static_cast<long long>(iPairsStream.tellp())};
    }
  }

  if (theFast && theNumComputed > 0) {
    const ShuffleMap theShuffles(*this);
    const std::vector<std::uint32_t> theObservedCodes = theFast->ColumnCodes();
    const std::function<double(const std::vector<std::uint32_t>&)> theRBarS =
        mIsDataRankable ? MakeShuffledRBarS() : nullptr;
    std::vector<ReplicateWorker> theWorkers;
    theWorkers.reserve(mNumJobs);
    for (unsigned int w = 0; w < mNumJobs; ++w) {
      theWorkers.push_back({*theFast, {}, {}, {}, {}});
      theWorkers.back().mPairsText.copyfmt(iPairsStream);
      theWorkers.back().mPaupText.copyfmt(iPaupStream);
    }
    const auto theWork = [&](unsigned int iWorker, std::size_t iItem, ReplicateResult& oResult) {
      ReplicateWorker& theWorker = theWorkers[iWorker];
      const long i = theFirst + static_cast<long>(iItem);
      theMoveToReplicate(theWorker.mRng, i);
      theShuffles.Draw(theWorker.mRng, theWorker.mSources);
      theWorker.mSums.UpdateFromSources(theObservedCodes, theWorker.mSources);
      CalcDiversityStats(theWorker.mSums, oResult.mStats[kDiver], oResult.mNumDiff, oResult.mMaxFreq,
                         oResult.mStats[kPrCompat]);
      CalcIndexAssocRBarD(theWorker.mSums, oResult.mStats[kIndAssoc], oResult.mStats[kRBarD]);
      oResult.mStats[kNumDiff] = oResult.mNumDiff;
      oResult.mStats[kMaxFreq] = oResult.mMaxFreq;
      if (mIsDataRankable) oResult.mStats[kRBarS] = theRBarS(theWorker.mSources);
      if (iDoPairwiseStats) {
        oResult.mPairHits.assign(mNumPairsSites, 0.0);
        theWorker.mPairsText.str("");
        CalcPairwiseStats(theWorker.mSums, theWorker.mPairsText, thePairRVals, oResult.mPairHits, false);
        oResult.mPairsLine = theWorker.mPairsText.str();
      }
      if (iDoPaupOutput) {
        theWorker.mPaupText.str("");
        WritePaupDataOpening(theWorker.mPaupText, i);
        OutputAsPaup(theWorker.mPaupText, &theWorker.mSources);
        oResult.mPaupBlocks = theWorker.mPaupText.str();
      }
    };
    const auto theFinish = [&](std::size_t iItem, ReplicateResult& iResult) {
      const long i = theFirst + static_cast<long>(iItem);
      theNoteReplicate(i);
      theRows.Record(i, iResult.mStats);
      if (iDoPairwiseStats) {
        iPairsStream << i << "\t" << iResult.mPairsLine;
        for (std::size_t p = 0; p < theTally.mPairCounts.size(); ++p) theTally.mPairCounts[p] += iResult.mPairHits[p];
      }
      if (iDoPaupOutput) iPaupStream << iResult.mPaupBlocks;
    };
    yarl::RunInOrder<ReplicateResult>(
        mNumJobs, static_cast<std::size_t>(theNumComputed), [](std::size_t, ReplicateResult&) {}, theWork,
        theFinish);
  }
  // The generator ends where drawing the replicates in turn leaves it.
  if (theNumComputed > 0) theMoveToReplicate(mRng, theLast + 1);
  if (iNumRandomizations > 0) RestoreWorkingData();

  if (iDoPairwiseStats) theTally.mPairHasPValue = PairsWithPValues(mVarDist, thePairRVals);
  std::vector<StatSummary> theSummary = DiversitySummary(theTally, iStatsStream);
  if (ioPiece) {
    ioPiece->mTally = std::move(theTally);
    for (StatSummary& theStat : theSummary) theStat.mPValue.clear();
  } else {
    WriteDiversityPValues(theTally, iStatsStream, iDoPairwiseStats ? &iPairsStream : nullptr);
  }
  return theSummary;
}
