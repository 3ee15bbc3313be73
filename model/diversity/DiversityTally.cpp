/*
 * Counts how many randomized replicates reach the observed value of each diversity statistic, and
 * turns the counts into P values. CountReplicate needs mObserved to be set first, as it compares
 * each replicate with it on the side kTestedSide gives. Tallies of the same data can be written as
 * text, read back and summed with Add before the P values are formed. Pair counts are carried,
 * merged and reported here, but CountReplicate does not touch them.
 */
#include "diversity/DiversityTally.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <istream>
#include <ostream>

#include "data/ExactNumber.h"
#include "data/StatFormat.h"

namespace {

// Indexed by the same statistic number as kTestedSide, mObserved and mCounts, so a change of order
// must be made in all of them.
constexpr std::array<const char*, kNumDiversityStats> kStatNames = {"NumDiff",  "MaxFreq", "Diver", "PrCompat",
                                                                    "IndAssoc", "rBarD",   "rBarS"};

// Which side of the observed value a replicate must reach to count.
enum side_t { kSide_AtMost, kSide_AtLeast, kSide_TowardsSign };

constexpr std::array<side_t, kNumDiversityStats> kTestedSide = {
    kSide_AtMost,   // NumDiff: fewer genotypes than observed
    kSide_AtLeast,  // MaxFreq
    kSide_AtMost,   // Diver
    kSide_AtLeast,  // PrCompat
    kSide_AtLeast,  // IndAssoc
    kSide_AtLeast,  // rBarD
    kSide_TowardsSign,  // rBarS: one-sided in the direction of the observed value
};

// A tie counts as reaching the observed value. For kSide_TowardsSign with -0.2 observed, a
// replicate of -0.3 counts and one of 0.4 does not. A NaN on either side makes the comparison
// false, so it is not counted.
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
// A P value is a probability: a doubled one-sided value is written as 1 at
// most.
void WritePValue(std::ostream& ioStream, double iObserved, unsigned long iCount, long iNumReps, double iFactor) {
  // With no finite observed value there was nothing for a replicate to reach, so the count means
  // nothing.
  if (!std::isfinite(iObserved)) {
    ioStream << "N/A";
  } else if (iCount == 0) {
    // None of 1000 replicates gives "< 0.001", or "< 0.002" with a factor of 2. iNumReps must be
    // above zero for the quotient to mean anything.
    ioStream << "< " << std::min(1.0, iFactor / static_cast<double>(iNumReps));
  } else {
    // With a factor of 2, a count of 600 in 1000 comes to 1.2 and is written as 1.
    ioStream << std::min(1.0, iFactor * static_cast<double>(iCount) / static_cast<double>(iNumReps));
  }
}

// Reads a line "iKey" or "iKey rest" and puts the rest into oRest; false when the line is missing or another.
bool ReadKeyLine(std::istream& ioStream, const char* iKey, std::istringstream& oRest) {
  std::string theLine;
  if (!std::getline(ioStream, theLine)) return false;
  const std::string theKey = iKey;
  if (theLine.compare(0, theKey.size(), theKey) != 0) return false;
  // The key must be followed by a space or the end of the line, so that a longer word beginning
  // with the same letters is not taken for it.
  if (theLine.size() > theKey.size() && theLine[theKey.size()] != ' ') return false;
  // The same stream serves line after line, and str() does not reset the end-of-file flag the
  // previous line may have left; without clear() the next read would fail.
  oRest.clear();
  oRest.str(theLine.size() > theKey.size() ? theLine.substr(theKey.size() + 1) : "");
  return true;
}

}  // namespace

const char* DiversityStatName(int s) { return kStatNames[s]; }

// Two statistics are counts held as doubles and are written as integers; rBarS reads N/A when the
// data cannot be ranked, and the rest go through WriteStat.
void WriteDiversityCell(std::ostream& ioStream, int s, double iValue, bool iIsRankable) {
  if (s == kNumDiff || s == kMaxFreq) {
    ioStream << static_cast<int>(iValue);
  } else if (s == kRBarS && !iIsRankable) {
    ioStream << "N/A";
  } else {
    WriteStat(ioStream, iValue);
  }
}

void DiversityTally::CountReplicate(const DiversityStatRow& iStats) {
  for (int s = 0; s < kNumDiversityStats; ++s) {
    if (ReachesObserved(kTestedSide[s], iStats[s], mObserved[s])) ++mCounts[s];
  }
}

// Everything is compared before anything is added, so a refusal leaves this tally unchanged. The
// number of randomizations must match and is not summed: both tallies hold counts out of the same
// total.
bool DiversityTally::Add(const DiversityTally& iOther) {
  if (iOther.mNumRandomizations != mNumRandomizations || iOther.mIsRankable != mIsRankable ||
      std::memcmp(iOther.mObserved.data(), mObserved.data(), sizeof(mObserved)) != 0 ||
      iOther.mPairHasPValue != mPairHasPValue || iOther.mPairCounts.size() != mPairCounts.size()) {
    return false;
  }
  for (int s = 0; s < kNumDiversityStats; ++s) mCounts[s] += iOther.mCounts[s];
  for (std::size_t p = 0; p < mPairCounts.size(); ++p) mPairCounts[p] += iOther.mPairCounts[p];
  return true;
}

// Read expects these lines with the same keys in the same order, so the two must change together.
void DiversityTally::Write(std::ostream& ioStream) const {
  ioStream << "randomizations " << mNumRandomizations << "\nrankable " << (mIsRankable ? 1 : 0) << "\nobserved";
  for (const double theValue : mObserved) {
    ioStream << " ";
    // Exact form matters because Add compares the observed values bit by bit after they have been
    // read back.
    WriteExact(ioStream, theValue);
  }
  ioStream << "\ncounts";
  for (const unsigned long theCount : mCounts) ioStream << " " << theCount;
  ioStream << "\npairs " << mPairCounts.size() << "\npair-defined ";
  for (const char isDefined : mPairHasPValue) ioStream << (isDefined ? '1' : '0');
  ioStream << "\npair-counts";
  // Counts of replicates: whole numbers far below 2^53, written as such.
  for (const double theCount : mPairCounts) ioStream << " " << static_cast<unsigned long long>(theCount);
  ioStream << "\n";
}

// The tally is built in a local object and moved to oTally at the end, so a malformed text leaves
// the caller's tally as it was.
bool DiversityTally::Read(std::istream& ioStream, DiversityTally& oTally) {
  DiversityTally theTally;
  std::istringstream theRest;
  int isRankable = 0;
  if (!ReadKeyLine(ioStream, "randomizations", theRest) || !(theRest >> theTally.mNumRandomizations)) return false;
  if (!ReadKeyLine(ioStream, "rankable", theRest) || !(theRest >> isRankable) || isRankable < 0 || isRankable > 1) {
    return false;
  }
  theTally.mIsRankable = isRankable == 1;
  if (!ReadKeyLine(ioStream, "observed", theRest)) return false;
  for (double& theValue : theTally.mObserved) {
    if (!ReadExact(theRest, theValue)) return false;
  }
  if (!ReadKeyLine(ioStream, "counts", theRest)) return false;
  for (unsigned long& theCount : theTally.mCounts) {
    // No statistic can be reached by more replicates than were run, so a larger count marks a
    // damaged text.
    if (!(theRest >> theCount) || theCount > static_cast<unsigned long>(theTally.mNumRandomizations)) return false;
  }
  std::size_t theNumPairs = 0;
  std::string theDefined;
  if (!ReadKeyLine(ioStream, "pairs", theRest) || !(theRest >> theNumPairs)) return false;
  if (!ReadKeyLine(ioStream, "pair-defined", theRest)) return false;
  std::getline(theRest, theDefined);
  // One flag character per pair: 3 pairs need something like "101". Matching the length also ties
  // theNumPairs to text really present before it drives the loop below.
  if (theDefined.size() != theNumPairs || theDefined.find_first_not_of("01") != std::string::npos) return false;
  for (const char theFlag : theDefined) theTally.mPairHasPValue.push_back(theFlag == '1' ? 1 : 0);
  if (!ReadKeyLine(ioStream, "pair-counts", theRest)) return false;
  for (std::size_t p = 0; p < theNumPairs; ++p) {
    unsigned long long theCount = 0;
    if (!(theRest >> theCount) || theCount > static_cast<unsigned long long>(theTally.mNumRandomizations)) {
      return false;
    }
    theTally.mPairCounts.push_back(static_cast<double>(theCount));
  }
  std::string theExtra;
  // Another word on the pair-counts line means more counts than pairs. Later lines are left unread
  // in the stream.
  if (theRest >> theExtra) return false;
  oTally = std::move(theTally);
  return true;
}

void WriteDiversityPValue(std::ostream& ioStream, const DiversityTally& iTally, int s) {
  if (s == kRBarS && !iTally.mIsRankable) {
    ioStream << "N/A";
  } else {
    // rBarS is tested on the side of its observed sign, so its one-sided share is doubled to make
    // a two-sided P value.
    WritePValue(ioStream, iTally.mObserved[s], iTally.mCounts[s], iTally.mNumRandomizations, s == kRBarS ? 2.0 : 1.0);
  }
}

// iFormat is not written to; it lends its number format to the text of each cell.
std::vector<StatSummary> DiversitySummary(const DiversityTally& iTally, const std::ostream& iFormat) {
  std::vector<StatSummary> theSummary(kNumDiversityStats);
  for (int s = 0; s < kNumDiversityStats; ++s) {
    theSummary[s].mName = kStatNames[s];
    theSummary[s].mObserved = FormatLike(
        iFormat, [&](std::ostream& ioText) { WriteDiversityCell(ioText, s, iTally.mObserved[s], iTally.mIsRankable); });
    // Without randomizations a P value would divide by zero, so mPValue keeps its default.
    if (iTally.mNumRandomizations == 0) continue;
    theSummary[s].mPValue = FormatLike(iFormat, [&](std::ostream& ioText) { WriteDiversityPValue(ioText, iTally, s); });
  }
  return theSummary;
}

// Appends the P value row to the statistics table, and to the pair table when ioPairs is given.
// With no randomizations the statistics get no row, while the pair table still gets one.
void WriteDiversityPValues(const DiversityTally& iTally, std::ostream& ioStats, std::ostream* ioPairs) {
  const long theNumReps = iTally.mNumRandomizations;
  if (theNumReps > 0) {
    ioStats << std::endl << "P_Values";
    for (const StatSummary& theStat : DiversitySummary(iTally, ioStats)) ioStats << "\t" << theStat.mPValue;
    ioStats << std::endl;
  }
  if (ioPairs == nullptr) return;
  *ioPairs << std::endl << "P Values\t";
  for (std::size_t p = 0; p < iTally.mPairCounts.size(); ++p) {
    // The flag is tested before the count, because a pair without a P value may also have a count
    // of 0 and would otherwise be reported as "< 1/N".
    if (!iTally.mPairHasPValue[p]) {
      *ioPairs << "N/A";
    } else if (iTally.mPairCounts[p] == 0.0) {
      // A zero count gives the bound 1/N, "< 0.01" for 100 replicates; with no replicates there is
      // no bound to state.
      if (theNumReps > 0) {
        *ioPairs << "< " << 1.0 / static_cast<double>(theNumReps);
      } else {
        *ioPairs << "N/A";
      }
    } else {
      *ioPairs << "< " << iTally.mPairCounts[p] / static_cast<double>(theNumReps);
    }
    *ioPairs << "\t";
  }
  *ioPairs << std::endl;
}
