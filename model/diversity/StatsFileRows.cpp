#include "diversity/StatsFileRows.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <sstream>

#include "data/StatFormat.h"

namespace {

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

// What iWrite writes, formatted as iFormat would write it (its flags and precision).
template <typename Writer>
std::string FormatLike(const std::ostream& iFormat, Writer iWrite) {
  std::ostringstream theText;
  theText.copyfmt(iFormat);
  iWrite(theText);
  return theText.str();
}

}  // namespace

void StatCounts::Count(const StatRow& iReplicate) {
  for (int s = 0; s < kNumStats; ++s) {
    if (ReachesObserved(kTestedSide[s], iReplicate[s], mObserved[s])) ++mCounts[s];
  }
}

void StatCounts::WritePValue(std::ostream& ioStream, int s, long iNumReps) const {
  const double theFactor = s == kRBarS ? 2.0 : 1.0;
  if (!std::isfinite(mObserved[s])) {
    ioStream << "N/A";
  } else if (mCounts[s] == 0) {
    ioStream << "< " << theFactor / static_cast<double>(iNumReps);
  } else {
    ioStream << theFactor * static_cast<double>(mCounts[s]) / static_cast<double>(iNumReps);
  }
}

double StatCounts::PValueBound(int s, long iNumReps) const {
  const double theFactor = s == kRBarS ? 2.0 : 1.0;
  return theFactor * static_cast<double>(std::max(mCounts[s], 1UL)) / static_cast<double>(iNumReps);
}

StatsFileRows::StatsFileRows(std::ostream& ioStats, bool iIsRankable)
    : mStats(ioStats), mIsRankable(iIsRankable), mSummary(kNumStats) {
  for (int s = 0; s < kNumStats; ++s) mSummary[s].mName = kStatNames[s];
}

void StatsFileRows::Record(long i, const StatRow& iStats) {
  if (i == 0) {
    mCounts.SetObserved(iStats);
    mStats << "Observed";
  } else {
    mCounts.Count(iStats);
    mStats << i;
  }
  for (int s = 0; s < kNumStats; ++s) {
    const std::string theText = FormatLike(mStats, [&](std::ostream& ioText) {
      if (s == kNumDiff || s == kMaxFreq) {
        ioText << static_cast<int>(iStats[s]);
      } else if (s == kRBarS && !mIsRankable) {
        ioText << "N/A";
      } else {
        WriteStat(ioText, iStats[s]);
      }
    });
    mStats << "\t" << theText;
    if (i == 0) mSummary[s].mObserved = theText;
  }
  mStats << std::endl;
}

void StatsFileRows::WritePValues(long iNumReps) {
  if (iNumReps <= 0) return;
  mStats << std::endl << "P_Values";
  for (int s = 0; s < kNumStats; ++s) {
    mSummary[s].mPValue = FormatLike(mStats, [&](std::ostream& ioText) {
      if (s == kRBarS && !mIsRankable) {
        ioText << "N/A";
      } else {
        mCounts.WritePValue(ioText, s, iNumReps);
      }
    });
    mStats << "\t" << mSummary[s].mPValue;
  }
  mStats << std::endl;
}
