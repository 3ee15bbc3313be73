// A clonality summary cut into pieces of replicates: the rows' values, which
// every piece computes alike, and each row's tally of its replicates, as
// text; the tallies of the pieces added up give the rows' P values exactly
// as the whole run computes them.
#pragma once

#include <iosfwd>

#include "clonality/ClonalitySummary.h"

// Writes the summary of a piece (its mRowTallies filled) with every number exact.
void WriteSummaryTally(std::ostream& ioStream, const ClonalitySummary& iSummary);
// Reads what WriteSummaryTally wrote; false on anything else.
bool ReadSummaryTally(std::istream& ioStream, ClonalitySummary& oSummary);
// Adds iOther's row tallies to ioSum's; false, changing nothing, when its rows differ.
bool AddSummaryTally(ClonalitySummary& ioSum, const ClonalitySummary& iOther);
// Sets every row's Ia and rBarD with their P values from its tally.
void CloseSummaryTally(ClonalitySummary& ioSummary);
