// What the P value of a theta run is made of: the observed theta and how
// many randomised datasets reached it. A run cut into pieces of replicates
// adds up the tallies of its pieces and writes the P value from the sum,
// exactly as the whole run writes it from its own tally.
#pragma once

#include <iosfwd>
#include <string>

#include "data/TessarinModel.h"

struct ThetaTally {
  long mNumRandomizations = 0;
  double mObserved = 0.0;
  unsigned long mNumAsLarge = 0;  // replicates whose theta is at least the observed one

  // Counts a replicate's theta (one that is not a number counts nothing).
  void CountReplicate(double iTheta) {
    if (iTheta >= mObserved) ++mNumAsLarge;
  }
  // Adds the count of a tally of the same run; false, changing nothing, when
  // iOther belongs to another observed theta or number of randomisations.
  bool Add(const ThetaTally& iOther);
  // Every number exactly, as text; Read returns false on anything else.
  void Write(std::ostream& ioStream) const;
  static bool Read(std::istream& ioStream, ThetaTally& oTally);
};

// The P value as the theta file writes it, in iFormat's number format:
// "< 1/N" when no replicate reached the observed theta, "N/A" when the
// observed theta is not a number.
std::string ThetaPValueText(const ThetaTally& iTally, const std::ostream& iFormat);

// Writes the closing lines of the theta file: an empty line and the P value's line.
void WriteThetaPValue(const ThetaTally& iTally, std::ostream& ioResults);

// The observed theta as the file writes it, in iFormat's number format,
// with its P value when iWithPValue.
StatSummary ThetaSummary(const ThetaTally& iTally, const std::ostream& iFormat, bool iWithPValue);

// A piece of a theta run: only replicates mFirst to mLast are computed (the
// shuffles before them are replayed, since each shuffles the one before),
// and the run hands back its tally instead of writing the P value.
struct ThetaPiece {
  long mFirst = 1;
  long mLast = 0;
  // The bytes written to the theta file up to the replicates' lines, which every piece writes alike.
  long long mHeadSize = 0;
  ThetaTally mTally;
};
