// The rows of the statistics file: one line per dataset (the observed data,
// then every replicate), the count of replicates reaching the observed value
// of each statistic, and the closing line of P values. Shared by every
// computation that writes the file, so they write it alike.
#pragma once

#include <array>
#include <iosfwd>
#include <string>
#include <vector>

#include "data/TessarinModel.h"

enum { kNumDiff, kMaxFreq, kDiver, kPrCompat, kIndAssoc, kRBarD, kRBarS, kNumStats };

inline constexpr std::array<const char*, kNumStats> kStatNames = {"NumDiff",  "MaxFreq", "Diver", "PrCompat",
                                                                  "IndAssoc", "rBarD",   "rBarS"};

using StatRow = std::array<double, kNumStats>;

// Tells whether a replicate's statistics reach the observed ones and writes
// P values, apart from any file (the windows table writes them too).
class StatCounts {
 public:
  void SetObserved(const StatRow& iObserved) { mObserved = iObserved; }
  const StatRow& Observed() const { return mObserved; }
  void Count(const StatRow& iReplicate);
  // The P value of statistic s after iNumReps replicates: "< 1/N" when none
  // reached the observed value, "N/A" when it is not a number; rBarS doubled.
  void WritePValue(std::ostream& ioStream, int s, long iNumReps) const;
  // The P value as a number, at most: 1/N where none reached the observed value.
  double PValueBound(int s, long iNumReps) const;

 private:
  StatRow mObserved{};
  std::array<unsigned long, kNumStats> mCounts{};
};

class StatsFileRows {
 public:
  // The statistics are written to ioStats, formatted as it is; rBarS is
  // "N/A" throughout unless the alleles are rankable.
  StatsFileRows(std::ostream& ioStats, bool iIsRankable);

  // The line of dataset i (0: the observed data) and its count.
  void Record(long i, const StatRow& iStats);
  // The closing P values line, after iNumReps replicates (none: nothing).
  void WritePValues(long iNumReps);
  const std::vector<StatSummary>& Summary() const { return mSummary; }
  const StatCounts& Counts() const { return mCounts; }

 private:
  std::ostream& mStats;
  bool mIsRankable;
  StatCounts mCounts;
  std::vector<StatSummary> mSummary;
};
