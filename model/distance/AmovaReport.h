// The AMOVA table as texts: aligned on the console, tab-separated in the
// .amova file after the settings block.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include "clonality/SummaryTable.h"
#include "data/ResultFileHead.h"
#include "distance/Amova.h"

// The header "source df SSD MSD sigma2 percent" and a line per source.
TextTable AmovaCells(const AmovaResult& iResult);
// A line per Phi statistic: its name, its value, its P value (empty without
// randomisations).
TextTable AmovaPhiCells(const AmovaResult& iResult);

// The settings and listing of the data (written by iOpening, as the data's
// result files open), how the isolates are nested (iDesignNote), the
// randomisations, the table and the Phi statistics.
void WriteAmovaFile(std::ostream& oStream, const ResultFileOpening& iOpening, const std::string& iDesignNote,
                    const AmovaResult& iResult);
// The same file up to the Phi statistics, which do not depend on the permutations.
void WriteAmovaFileHead(std::ostream& oStream, const ResultFileOpening& iOpening, const std::string& iDesignNote,
                        const AmovaResult& iResult);
