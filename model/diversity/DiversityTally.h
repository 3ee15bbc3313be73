// What the P values of a diversity run are made of: the observed statistics
// and, per statistic and per pair of loci, how many replicates reached the
// observed value. A run cut into pieces of replicates adds up the tallies of
// its pieces and writes the P values from the sum, exactly as the whole run
// writes them from its own tally.
#pragma once

#include <array>
#include <iosfwd>
#include <sstream>
#include <string>
#include <vector>

#include "data/TessarinModel.h"

enum { kNumDiff, kMaxFreq, kDiver, kPrCompat, kIndAssoc, kRBarD, kRBarS, kNumDiversityStats };

using DiversityStatRow = std::array<double, kNumDiversityStats>;

struct DiversityTally {
  long mNumRandomizations = 0;
  bool mIsRankable = false;      // rBarS is defined for these data
  DiversityStatRow mObserved{};  // NumDiff and MaxFreq hold whole numbers
  std::array<unsigned long, kNumDiversityStats> mCounts{};
  std::vector<char> mPairHasPValue;  // per pair of loci, with the pairwise file: its P value is defined
  std::vector<double> mPairCounts;   // per pair of loci: replicates reaching the observed value

  // Counts a replicate's statistics against the observed ones.
  void CountReplicate(const DiversityStatRow& iStats);
  // Adds the counts of a tally of the same run; false, changing nothing,
  // when iOther belongs to other observed data (its observed values, number
  // of randomisations or pairs differ).
  bool Add(const DiversityTally& iOther);
  // Every number exactly, as text; Read returns false on anything else.
  void Write(std::ostream& ioStream) const;
  static bool Read(std::istream& ioStream, DiversityTally& oTally);
};

// The name of statistic s as the statistics file heads its column.
const char* DiversityStatName(int s);

// Writes statistic s of a dataset as the statistics file's cell.
void WriteDiversityCell(std::ostream& ioStream, int s, double iValue, bool iIsRankable);

// Writes the P value of statistic s: "< 1/N" when no replicate reached the
// observed value, "N/A" when it is undefined; rBarS is doubled, to 1 at most.
void WriteDiversityPValue(std::ostream& ioStream, const DiversityTally& iTally, int s);

// The observed statistics as the statistics file writes them, with their P
// values when the tally has randomisations; iFormat gives the number format.
std::vector<StatSummary> DiversitySummary(const DiversityTally& iTally, const std::ostream& iFormat);

// Writes the closing P values: the statistics file's line (with
// randomisations) and, when ioPairs is given, the pairwise file's line.
void WriteDiversityPValues(const DiversityTally& iTally, std::ostream& ioStats, std::ostream* ioPairs);

// What iWrite writes, formatted as iFormat would write it (its flags and precision).
template <typename Writer>
std::string FormatLike(const std::ostream& iFormat, Writer iWrite) {
  std::ostringstream theText;
  theText.copyfmt(iFormat);
  iWrite(theText);
  return theText.str();
}

// A piece of a diversity run: only replicates mFirst to mLast of its
// randomisations are computed, and the run hands back its tally instead of
// writing the P values.
struct DiversityPiece {
  long mFirst = 1;
  long mLast = 0;
  // The bytes written to the statistics and pairwise files up to and with
  // the observed data's lines, which every piece writes alike.
  std::array<long long, 2> mHeadSizes{};
  DiversityTally mTally;
};
