// The theta run on packed data: the theta file of the observed data and of
// every randomised dataset, written as the text table's run writes it, with
// the same draws (FastTheta's shuffle: each isolate of the chosen
// populations in turn exchanges its cells with a partner drawn among them,
// every randomisation shuffling the one before), so the same data and seed
// give the same file to the byte.
#pragma once

#include <iosfwd>
#include <string>

#include "Progress.h"
#include "RandomService.h"
#include "plot/Combination.h"
#include "snp/PackedDiversity.h"
#include "snp/PackedGenotypes.h"
#include "theta/ThetaTally.h"

// Writes the theta file of the populations iSortedPops to ioResults and
// returns the observed theta; the P value's text to oPValue when not null.
// With ioPiece, only its replicates are computed (the shuffles before them
// replayed) and its tally is filled instead of the P value being written.
// Throws yarl::Error when no locus is usable.
double CalcPackedTheta(const PackedGenotypes& iData, const PackedRunSettings& iSettings, const Combination& iSortedPops,
                       unsigned int iNumRandomizations, yarl::RandomService& ioRng, yarl::ProgressObserver* iProgress,
                       std::ostream& ioResults, std::string* oPValue, ThetaPiece* ioPiece = nullptr);
