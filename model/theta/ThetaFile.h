// The lines of the theta file after its opening, written alike whichever
// store the data come from: the populations compared, the loci left out,
// the observed theta and the randomised datasets' thetas.
#pragma once

#include <iosfwd>

#include "plot/Combination.h"
#include "theta/ThetaSums.h"
#include "theta/ThetaTally.h"

// Why theta cannot be computed: no locus is usable.
extern const char* const kNoUsableThetaLocus;

// The sorted populations compared, numbered from 1.
void WriteThetaSelection(std::ostream& ioResults, const Combination& iSortedPops);

// The loci left out of iObserved, the observed theta, and the head of the
// randomisations when there are any. Throws yarl::Error when no locus is
// usable. Returns the tally to count the replicates in.
ThetaTally WriteThetaObserved(std::ostream& ioResults, const ThetaSums& iObserved, unsigned int iNumRandomizations);

// The line of replicate i.
void WriteThetaReplicate(std::ostream& ioResults, long i, double iTheta);
