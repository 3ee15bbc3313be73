// The opening every result file shares (title, settings report, listing of
// the data, separator), given as pieces, so that data held other than as the
// model's table open their files in the same words.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "data/RunRecord.h"

class Partition;

// Writes the opening of a result file (title, settings, listing of the data),
// whichever store holds the data.
using ResultFileOpening = std::function<void(std::ostream&)>;

// "There are n linkage groups: ...", the populations, the data included.
// iIsCompact: a grouping of one element per group whose list would pass a
// line of 80 characters is written "There are n linkage groups of one locus
// each".
void WriteSettingsReport(std::ostream& oStream, const Partition& iLinkages, const Partition& iPops,
                         bool iExcludeLoci, bool iExcludeIso, bool iIsCompact = false);
// "Populations named: 1 North, 2 South." when iPopNames names them; nothing when empty.
void WritePopulationNames(std::ostream& oStream, const std::vector<std::string>& iPopNames);
// "Clone corrected: kept 12 of 20 isolates (the first of each multilocus
// genotype in each population).", iGroupName naming the group kept one of.
void WriteCloneCorrection(std::ostream& oStream, unsigned int iNumKept, unsigned int iNumBefore,
                          const std::string& iGroupName);
// The lines of a command-line run's record, one a line; nothing when empty.
void WriteRunRecord(std::ostream& oStream, const RunRecord& iRecord);
// The table of isolates by loci, iCell giving the text of a cell.
void WriteListing(std::ostream& oStream, unsigned int iNumRows, unsigned int iNumCols,
                  const std::function<std::string(unsigned int, unsigned int)>& iCell);
// The title underlined, what iSettings and iListing write, the separator;
// the stream then keeps decimal points and trailing zeros.
void WriteFileOpening(std::ostream& oStream, const std::string& iTitle,
                      const std::function<void(std::ostream&)>& iSettings,
                      const std::function<void(std::ostream&)>& iListing);
// The statistics file's title and its column heads after the opening.
inline constexpr const char* kStatsFileTitle = "Diversity Stats from Data:";
void WriteStatsColumnHeads(std::ostream& oStream);

// The pairwise file's title and its column heads after the opening: every
// pair of iNumLoci loci, "1&2", "1&3", ...
inline constexpr const char* kPairsFileTitle = "Pairs from Data:";
void WritePairsColumnHeads(std::ostream& oStream, unsigned int iNumLoci);

// The plot file's title and its column heads after the opening.
inline constexpr const char* kPlotFileTitle = "Diversity vs. Number of Loci Sampled";
void WritePlotColumnHeads(std::ostream& oStream);
