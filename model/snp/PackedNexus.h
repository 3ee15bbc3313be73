// The NEXUS export of packed data: the file the text table's export writes
// for the same data (NexusText), the cells' texts being the allele numbers
// as the text table shows a variant file's data ("0", "1", "?", diploid
// "0/1" low allele first, a missing one last).
//
// Diplotype symbols go as the text table's export gives them: the cells are
// taken locus by locus, isolate by isolate, and a cell takes the symbol of
// the first diplotype at distance 0 from it, or starts a new one. Every cell
// of a class meets the same diplotypes first, so the symbol is the class's,
// and a replicate's cells keep their classes' symbols.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "diversity/NexusText.h"
#include "snp/PackedDiversity.h"
#include "snp/PackedGenotypes.h"

// The NEXUS file writes every cell of every dataset: at most this many in
// all (about 200 MB of diploid cells), beyond which no program would search
// its trees anyway.
inline constexpr double kMaxNexusCells = 1e8;
bool IsNexusAffordable(std::size_t iNumSamples, std::size_t iNumSites, std::size_t iNumDatasets);

class PackedNexus {
 public:
  // Throws FormatError, as the text table's export does, for data of more
  // than 52 diplotypes or (haploid) more than 62 alleles at one locus.
  explicit PackedNexus(const PackedGenotypes& iData);

  // The head up to the first dataset; iDataName names the log file.
  void WriteHead(std::ostream& oStream, const PackedGenotypes& iData, const PackedRunSettings& iSettings,
                 const std::string& iDataName) const;
  // The blocks of one dataset (iReplicate 0: the observed data), whose
  // cells are those of the data the export was made for, moved within sites.
  void WriteDataset(std::ostream& oStream, const PackedGenotypes& iDataset, long iReplicate) const;

 private:
  using ClassAlleles = PackedGenotypes::ClassAlleles;
  // The text of a cell: its diplotype's symbol, its allele, or its symbol at site k.
  char HaploidCell(const ClassAlleles& iCell, std::size_t k) const;
  char DiploidCell(const ClassAlleles& iCell) const;

  int mPloidy = 0;
  NexusDiplotypes mDiplotypes;                         // diploid
  std::vector<std::pair<ClassAlleles, char>> mSymbols;  // diploid: every class met, with its symbol
  std::vector<std::vector<std::string>> mHaploTrans;   // haploid: per site, alleles by symbol; empty: as they are
  std::vector<std::vector<int>> mHaploAlleles;         // the same alleles as numbers
};
