// What the closing of a partitions run is made of: how many partitions the
// observed data hold and how many the randomised datasets hold. A run cut
// into pieces of replicates adds up the counts of its pieces.
#pragma once

#include <iosfwd>

struct PartitionsTally {
  long mNumRandomizations = 0;
  int mNumObserved = 0;           // partitions of the observed data
  long mNumInReplicates = 0;      // partitions of the randomised datasets counted

  // Adds the count of a tally of the same run; false, changing nothing, when
  // iOther belongs to other observed data or another number of randomisations.
  bool Add(const PartitionsTally& iOther);
  // The numbers as text; Read returns false on anything else.
  void Write(std::ostream& ioStream) const;
  static bool Read(std::istream& ioStream, PartitionsTally& oTally);
};

// Writes the closing line of the partitions file: "No partitions found"
// when no dataset held one.
void WritePartitionsClosing(const PartitionsTally& iTally, std::ostream& ioPartStream);

// A piece of a partitions run: only replicates mFirst to mLast are searched
// (the shuffles before them are replayed, since each shuffles the one
// before), and the run hands back its tally instead of the closing line.
struct PartitionsPiece {
  long mFirst = 1;
  long mLast = 0;
  // The bytes written to the file up to the replicates' reports, which every piece writes alike.
  long long mHeadSize = 0;
  PartitionsTally mTally;
};
