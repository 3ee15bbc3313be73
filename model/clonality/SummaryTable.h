// The clonality summary as a table of texts: the header, then one line per
// row, every number written as the result files write statistics (six
// significant digits, "N/A" when undefined). Written tab-separated for the
// .summary file, or in aligned columns for the console.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "clonality/ClonalitySummary.h"
#include "data/ResultFileHead.h"

using TextTable = std::vector<std::vector<std::string>>;

TextTable SummaryCells(const ClonalitySummary& iSummary);

// Cells separated by one tab, each line ended by a newline.
void WriteTabSeparated(std::ostream& oStream, const TextTable& iTable);

// Columns two spaces apart, the first aligned left and the others right.
void WriteAligned(std::ostream& oStream, const TextTable& iTable);

// The .summary file: the settings and the listing of the data, the sample
// size of the rarefaction and the number of randomisations (the head), then
// the table.
void WriteSummaryFile(std::ostream& oStream, const TessarinModel& iModel, const ClonalitySummary& iSummary);
void WriteSummaryHead(std::ostream& oStream, const TessarinModel& iModel, const ClonalitySummary& iSummary);
// The same with the opening (title included) written by iOpening.
void WriteSummaryFile(std::ostream& oStream, const ResultFileOpening& iOpening, const ClonalitySummary& iSummary);
void WriteSummaryHead(std::ostream& oStream, const ResultFileOpening& iOpening, const ClonalitySummary& iSummary);
