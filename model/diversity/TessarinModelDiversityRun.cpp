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

#include "diversity/FastStats.h"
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
                                  std::ostream& iPaupStream) {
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

  std::vector<double> thePairRVals;
  std::vector<double> thePairCounts;

  InitStatsFile(iStatsStream);
  if (iDoPaupOutput) InitPaupFile(iPaupStream);
  if (iDoPairwiseStats) {
    InitPairsFile(iPairsStream);
    thePairRVals.assign(mNumPairsSites, 0.0);
    thePairCounts.assign(mNumPairsSites, 0.0);
  }

  StatsFileRows theRows(iStatsStream, mIsDataRankable);
  const auto theNoteReplicate = [&](long i) {
    if (i % 10 == 0) {
      Console() << "Doing randomization " << i << " of " << iNumRandomizations << " ..." << std::endl;
    }
    NoteProgress(i, iNumRandomizations);
  };

  // The plain computation takes every dataset in turn; the fast one only the
  // observed data here, its replicates below.
  const long theLastInTurn = theFast ? 0 : iNumRandomizations;
  WorkingDataGuard theGuard(*this);
  for (long i = 0; i <= theLastInTurn; ++i) {
    if (i > 0) theNoteReplicate(i);
    if (iNumRandomizations > 0) {
      if (i == 0) {
        BackupWorkingData();
      } else {
        theGuard.Arm();
        ShuffleDataset();
      }
    }

    StatRow theStats{};
    int theNumDiff = 0;
    int theMaxFreq = 0;
    if (theFast) {
      if (i > 0) theFast->Update(*this);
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
      if (i == 0) {
        iPairsStream << "Observed" << "\t";
        if (theFast) {
          CalcPairwiseStats(*theFast, iPairsStream, thePairRVals, thePairCounts, true);
        } else {
          CalcPairwiseStats(iPairsStream, thePairRVals, thePairCounts, true);
        }
        iPairsStream << std::endl;
      } else {
        iPairsStream << i << "\t";
        if (theFast) {
          CalcPairwiseStats(*theFast, iPairsStream, thePairRVals, thePairCounts, false);
        } else {
          CalcPairwiseStats(iPairsStream, thePairRVals, thePairCounts, false);
        }
      }
    }

    if (iDoPaupOutput) {
      WritePaupDataOpening(iPaupStream, i);
      OutputAsPaup(iPaupStream);
    }

    if (iNumRandomizations > 0 && i > 0) {
      RestoreWorkingData();
      theGuard.Disarm();
    }
  }

  if (theFast && iNumRandomizations > 0) {
    const ShuffleMap theShuffles(*this);
    const std::vector<std::uint32_t> theObservedCodes = theFast->ColumnCodes();
    const std::function<double(const std::vector<std::uint32_t>&)> theRBarS =
        mIsDataRankable ? MakeShuffledRBarS() : nullptr;
    const long theFirstState = mRng.GetState();
    std::vector<ReplicateWorker> theWorkers;
    theWorkers.reserve(mNumJobs);
    for (unsigned int w = 0; w < mNumJobs; ++w) {
      theWorkers.push_back({*theFast, {}, {}, {}, {}});
      theWorkers.back().mPairsText.copyfmt(iPairsStream);
      theWorkers.back().mPaupText.copyfmt(iPaupStream);
    }
    const auto theWork = [&](unsigned int iWorker, std::size_t iItem, ReplicateResult& oResult) {
      ReplicateWorker& theWorker = theWorkers[iWorker];
      const long i = static_cast<long>(iItem) + 1;
      theWorker.mRng.SetSeed(theFirstState);
      theWorker.mRng.Skip(theShuffles.DrawsPerShuffle() * iItem);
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
      const long i = static_cast<long>(iItem) + 1;
      theNoteReplicate(i);
      theRows.Record(i, iResult.mStats);
      if (iDoPairwiseStats) {
        iPairsStream << i << "\t" << iResult.mPairsLine;
        for (std::size_t p = 0; p < thePairCounts.size(); ++p) thePairCounts[p] += iResult.mPairHits[p];
      }
      if (iDoPaupOutput) iPaupStream << iResult.mPaupBlocks;
    };
    yarl::RunInOrder<ReplicateResult>(
        mNumJobs, static_cast<std::size_t>(iNumRandomizations), [](std::size_t, ReplicateResult&) {}, theWork,
        theFinish);
    // The generator ends where drawing every replicate in turn leaves it.
    mRng.SetSeed(theFirstState);
    mRng.Skip(theShuffles.DrawsPerShuffle() * static_cast<std::uint64_t>(iNumRandomizations));
  }

  theRows.WritePValues(iNumRandomizations);
  if (iNumRandomizations > 0) {
    RestoreWorkingData();
  }

  if (iDoPairwiseStats) {
    iPairsStream << std::endl << "P Values\t";
    const unsigned int theNumCols = GetNumCols();
    std::size_t p = 0;
    for (unsigned int j = 0; j + 1 < theNumCols; ++j) {
      for (unsigned int k = j + 1; k < theNumCols; ++k, ++p) {
        if (mVarDist[j] == 0.0 || mVarDist[k] == 0.0 || !std::isfinite(thePairRVals[p])) {
          iPairsStream << "N/A";
        } else if (thePairCounts[p] == 0.0) {
          if (iNumRandomizations > 0) {
            iPairsStream << "< " << 1.0 / static_cast<double>(iNumRandomizations);
          } else {
            iPairsStream << "N/A";
          }
        } else {
          iPairsStream << "< " << thePairCounts[p] / static_cast<double>(iNumRandomizations);
        }
        iPairsStream << "\t";
      }
    }
    iPairsStream << std::endl;
  }
  return theRows.Summary();
}
