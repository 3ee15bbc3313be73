// The rows of the statistics file: one line per dataset (the observed data,
// then every replicate), counted into the run's tally, and the closing line
// of P values. Shared by every computation that writes the file (the text
// table's, the packed store's, the windows table's), so they write it alike.
#pragma once

#include <iosfwd>
#include <vector>

#include "data/TessarinModel.h"
#include "diversity/DiversityTally.h"

inline constexpr int kNumStats = kNumDiversityStats;
using StatRow = DiversityStatRow;

// Tells whether a replicate's statistics reach the observed ones and writes
// P values, apart from any file (the windows table writes them too).
class StatCounts {
 public:
  void SetObserved(const StatRow& iObserved) { mTally.mObserved = iObserved; }
  const StatRow& Observed() const { return mTally.mObserved; }
  void Count(const StatRow& iReplicate) { mTally.CountReplicate(iReplicate); }
  // The P value of statistic s after iNumReps replicates: "< 1/N" when none
  // reached the observed value, "N/A" when it is not a number; rBarS doubled, to 1 at most.
  void WritePValue(std::ostream& ioStream, int s, long iNumReps) const;
  // The P value as a number, at most: 1/N where none reached the observed value.
  double PValueBound(int s, long iNumReps) const;

 private:
  DiversityTally mTally;  // rankable: the windows are of SNP data, whose alleles are numbers
};

class StatsFileRows {
 public:
  // The statistics are written to ioStats, formatted as it is, and counted
  // into ioTally, whose mIsRankable says whether rBarS is written or "N/A".
  StatsFileRows(std::ostream& ioStats, DiversityTally& ioTally) : mStats(ioStats), mTally(ioTally) {}

  // The line of dataset i (0: the observed data) and its count.
  void Record(long i, const StatRow& iStats);
  // The closing P values line of the statistics file, after the tally's
  // replicates (none: nothing).
  void WritePValues() const { WriteDiversityPValues(mTally, mStats, nullptr); }
  // The observed statistics as written, with their P values.
  std::vector<StatSummary> Summary() const { return DiversitySummary(mTally, mStats); }

 private:
  std::ostream& mStats;
  DiversityTally& mTally;
};
