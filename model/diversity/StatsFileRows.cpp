/*
 * Writes the rows of the statistics file and the P values of the counts; the observed row must be
 * recorded first, as replicates are counted against it.
 */
#include "diversity/StatsFileRows.h"

#include <algorithm>
#include <ostream>

void StatCounts::WritePValue(std::ostream& ioStream, int s, long iNumReps) const {
  DiversityTally theTally = mTally;
  theTally.mIsRankable = true;
  theTally.mNumRandomizations = iNumReps;
  WriteDiversityPValue(ioStream, theTally, s);
}

double StatCounts::PValueBound(int s, long iNumReps) const {
  const double theFactor = s == kRBarS ? 2.0 : 1.0;
  // A count of 0 is taken as 1: 0 of 1000 gives 0.001. For rBarS, 600 of 1000 doubles to 1.2, cut
  // to 1.
  const double theBound = theFactor * static_cast<double>(std::max(mTally.mCounts[s], 1UL)) / static_cast<double>(iNumReps);
  return std::min(1.0, theBound);
}

void StatsFileRows::Record(long i, const StatRow& iStats) {
  if (i == 0) {
    mTally.mObserved = iStats;
    mStats << "Observed";
  } else {
    mTally.CountReplicate(iStats);
    mStats << i;
  }
  for (int s = 0; s < kNumStats; ++s) {
    mStats << "\t"
           << FormatLike(mStats, [&](std::ostream& ioText) { WriteDiversityCell(ioText, s, iStats[s], mTally.mIsRankable); });
  }
  mStats << std::endl;
}
