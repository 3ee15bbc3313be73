/*
 * Writes the text of a theta run in steps the caller makes in order: the selection, the observed
 * theta, then a line a replicate. The observed step also starts the tally that replicates are
 * later counted into.
 */
#include "theta/ThetaFile.h"

#include <ostream>

#include "Error.h"
#include "data/StatFormat.h"

const char* const kNoUsableThetaLocus = "Need to be able to sample at least 1 polymorphic locus";

void WriteThetaSelection(std::ostream& ioResults, const Combination& iSortedPops) {
  ioResults << "Populations selected for analysis:";
  // Indices count from 0, the printed numbers from 1.
  for (unsigned int m = 0; m < iSortedPops.Size(); ++m) ioResults << " " << iSortedPops[m] + 1;
  ioResults << std::endl;
}

ThetaTally WriteThetaObserved(std::ostream& ioResults, const ThetaSums& iObserved, unsigned int iNumRandomizations) {
  if (!iObserved.mUnusableLoci.empty()) {
    ioResults << "Loci skipped because fewer than 2 populations have data or each has only 1 allele:";
    for (const unsigned int theLocus : iObserved.mUnusableLoci) ioResults << " " << theLocus + 1;
    ioResults << std::endl;
  }
  ioResults << std::endl;
  ioResults << "---" << std::endl << std::endl;

  // Checked after the skipped loci are written, so the output lists them even when the run stops
  // here.
  if (iObserved.mNumLociUsed == 0) throw yarl::Error(kNoUsableThetaLocus);
  ThetaTally theTally;
  theTally.mNumRandomizations = iNumRandomizations;
  theTally.mObserved = ThetaFromSums(iObserved);
  ioResults << "Theta:\t";
  WriteStat(ioResults, theTally.mObserved);
  ioResults << std::endl;
  if (iNumRandomizations > 0) {
    ioResults << std::endl << "Randomizations" << std::endl << "--------------" << std::endl << std::endl;
  }
  return theTally;
}

// i numbers the replicate within the whole run: a piece whose first is 501 starts at #501.
void WriteThetaReplicate(std::ostream& ioResults, long i, double iTheta) {
  ioResults << "Randomization #" << i << ":\t";
  WriteStat(ioResults, iTheta);
  ioResults << std::endl;
}
