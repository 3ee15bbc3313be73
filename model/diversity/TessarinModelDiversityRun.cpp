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
#include "data/StatFormat.h"
#include "data/TessarinModel.h"

namespace {

enum { kNumDiff, kMaxFreq, kDiver, kPrCompat, kIndAssoc, kRBarD, kRBarS, kNumStats };

constexpr std::array<const char*, kNumStats> kStatNames = {"NumDiff",  "MaxFreq", "Diver", "PrCompat",
                                                           "IndAssoc", "rBarD",   "rBarS"};

// Which side of the observed value a replicate must reach to count.
enum side_t { kSide_AtMost, kSide_AtLeast, kSide_TowardsSign };

constexpr std::array<side_t, kNumStats> kTestedSide = {
    kSide_AtMost,   // NumDiff: fewer genotypes than observed
    kSide_AtLeast,  // MaxFreq
    kSide_AtMost,   // Diver
    kSide_AtLeast,  // PrCompat
    kSide_AtLeast,  // IndAssoc
    kSide_AtLeast,  // rBarD
    kSide_TowardsSign,  // rBarS: one-sided in the direction of the observed value
};

using StatRow = std::array<double, kNumStats>;

bool ReachesObserved(side_t iSide, double iReplicate, double iObserved) {
  switch (iSide) {
    case kSide_AtMost:
      return iReplicate <= iObserved;
    case kSide_AtLeast:
      return iReplicate >= iObserved;
    case kSide_TowardsSign:
      return iObserved < 0.0 ? iReplicate <= iObserved : iReplicate >= iObserved;
  }
  return false;
}

// "< 1/N" when no replicate reached the observed value; rBarS is doubled.
void WritePValue(std::ostream& ioStream, double iObserved, unsigned long iCount, long iNumReps, double iFactor) {
  if (!std::isfinite(iObserved)) {
    ioStream << "N/A";
  } else if (iCount == 0) {
    ioStream << "< " << iFactor / static_cast<double>(iNumReps);
  } else {
    ioStream << iFactor * static_cast<double>(iCount) / static_cast<double>(iNumReps);
  }
}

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

// What iWrite writes, formatted as iFormat would write it (its flags and precision).
template <typename Writer>
std::string FormatLike(const std::ostream& iFormat, Writer iWrite) {
  std::ostringstream theText;
  theText.copyfmt(iFormat);
  iWrite(theText);
  return theText.str();
}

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

  std::array<unsigned long, kNumStats> theCounts{};
  StatRow theObserved{};
  std::vector<double> thePairRVals;
  std::vector<double> thePairCounts;

  InitStatsFile(iStatsStream);
  if (iDoPaupOutput) InitPaupFile(iPaupStream);
  if (iDoPairwiseStats) {
    InitPairsFile(iPairsStream);
    thePairRVals.assign(mNumPairsSites, 0.0);
    thePairCounts.assign(mNumPairsSites, 0.0);
  }

  std::vector<StatSummary> theSummary(kNumStats);
  for (int s = 0; s < kNumStats; ++s) theSummary[s].mName = kStatNames[s];

  // Writes a dataset's line of the statistics file and counts a replicate's statistics.
  const auto theRecordStats = [&](long i, const StatRow& iStats, int iNumDiff, int iMaxFreq) {
    if (i == 0) {
      theObserved = iStats;
    } else {
      for (int s = 0; s < kNumStats; ++s) {
        if (ReachesObserved(kTestedSide[s], iStats[s], theObserved[s])) ++theCounts[s];
      }
    }
    if (i == 0) {
      iStatsStream << "Observed";
    } else {
      iStatsStream << i;
    }
    for (int s = 0; s < kNumStats; ++s) {
      const std::string theText = FormatLike(iStatsStream, [&](std::ostream& ioText) {
        if (s == kNumDiff) {
          ioText << iNumDiff;
        } else if (s == kMaxFreq) {
          ioText << iMaxFreq;
        } else if (s == kRBarS && !mIsDataRankable) {
          ioText << "N/A";
        } else {
          WriteStat(ioText, iStats[s]);
        }
      });
      iStatsStream << "\t" << theText;
      if (i == 0) theSummary[s].mObserved = theText;
    }
    iStatsStream << std::endl;
  };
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

    theRecordStats(i, theStats, theNumDiff, theMaxFreq);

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
      theRecordStats(i, iResult.mStats, iResult.mNumDiff, iResult.mMaxFreq);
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

  if (iNumRandomizations > 0) {
    iStatsStream << std::endl << "P_Values";
    for (int s = 0; s < kNumStats; ++s) {
      theSummary[s].mPValue = FormatLike(iStatsStream, [&](std::ostream& ioText) {
        if (s == kRBarS && !mIsDataRankable) {
          ioText << "N/A";
        } else {
          WritePValue(ioText, theObserved[s], theCounts[s], iNumRandomizations, s == kRBarS ? 2.0 : 1.0);
        }
      });
      iStatsStream << "\t" << theSummary[s].mPValue;
    }
    iStatsStream << std::endl;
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
  return theSummary;
}
