// The plot run on packed data: the plot file of the numbers of loci asked
// for, written as the text table's run writes it, the sets of loci drawn
// from the same mill in the same order, so the same data and seed give the
// same rows to the byte.
#pragma once

#include <iosfwd>
#include <optional>
#include <vector>

#include "Progress.h"
#include "plot/PlotTally.h"
#include "snp/PackedDiversity.h"
#include "snp/PackedGenotypes.h"

// Writes the plot file of iLociCounts (ascending) to ioPlotStream, iNumSamples
// sets of each; the sets are drawn from iSeed when given. With ioPiece,
// only its samplings are computed and kept in it, and no row is written.
void CalcPackedPlot(const PackedGenotypes& iData, const PackedRunSettings& iSettings, int iNumSamples,
                    const std::vector<unsigned int>& iLociCounts, std::optional<long> iSeed,
                    yarl::ProgressObserver* iProgress, std::ostream& ioPlotStream, PlotTally* ioPiece = nullptr);
