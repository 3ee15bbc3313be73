/*
 * Holds the counts that decide the closing line, as text and in sums. Write and Read must agree on
 * labels and order.
 */
#include "partitions/PartitionsTally.h"

#include <istream>
#include <ostream>
#include <string>

bool PartitionsTally::Add(const PartitionsTally& iOther) {
  // Each piece searches the same observed data, so that count is compared, not added: 3 observed
  // with 4 and 5 in replicates give 3 and 9.
  if (iOther.mNumRandomizations != mNumRandomizations || iOther.mNumObserved != mNumObserved) return false;
  mNumInReplicates += iOther.mNumInReplicates;
  return true;
}

void PartitionsTally::Write(std::ostream& ioStream) const {
  ioStream << "randomizations " << mNumRandomizations << "\nobserved " << mNumObserved << "\nin-replicates "
           << mNumInReplicates << "\n";
}

bool PartitionsTally::Read(std::istream& ioStream, PartitionsTally& oTally) {
  // Filled locally, so oTally keeps its value when the text is refused.
  PartitionsTally theTally;
  std::string theRandomizations;
  std::string theObserved;
  std::string theInReplicates;
  if (!(ioStream >> theRandomizations >> theTally.mNumRandomizations >> theObserved >> theTally.mNumObserved >>
        theInReplicates >> theTally.mNumInReplicates) ||
      theRandomizations != "randomizations" || theObserved != "observed" || theInReplicates != "in-replicates" ||
      theTally.mNumRandomizations < 1 || theTally.mNumObserved < 0 || theTally.mNumInReplicates < 0) {
    return false;
  }
  // White space may follow the last number; anything else leaves the end unreached and fails.
  ioStream >> std::ws;
  if (!ioStream.eof()) return false;
  oTally = theTally;
  return true;
}

void WritePartitionsClosing(const PartitionsTally& iTally, std::ostream& ioPartStream) {
  if (iTally.mNumObserved == 0 && iTally.mNumInReplicates == 0) ioPartStream << "No partitions found" << std::endl;
}
