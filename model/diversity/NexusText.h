// The texts of the NEXUS export apart from where the data come from, so the
// text table and the packed store write the same file: the head (settings,
// listing, the PAUP block that starts the log, the translations), and per
// dataset the DATA block's opening and the blocks after its matrix.
//
// A matrix cell is one character: a diploid cell its diplotype's symbol
// (A-Z, then a-z), a haploid one its allele when every allele of the data
// is one character, else its allele's symbol at its locus (kNexusSymbols).
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/ResultFileHead.h"

// The character states the DATA blocks declare, in symbol order.
inline constexpr std::string_view kNexusSymbols =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The diplotypes of diploid data: their representatives' allele texts by
// symbol number (TessarinModel::GenerateDTypeSymbol), and the steps between
// every two of them.
struct NexusDiplotypes {
  std::vector<std::pair<std::string, std::string>> mAlleles;
  std::vector<std::vector<int>> mSteps;
};

// The head up to the opening PAUP block that starts the log; iDataName
// names the log file after the data file.
void WriteNexusHead(std::ostream& oStream, const ResultFileOpening& iSettings, const ResultFileOpening& iListing,
                    const std::string& iDataName);
// The comment after the head: diploid data (iDiplotypes given) list their
// diplotypes; haploid data their loci's allele translations, if any.
void WriteNexusTranslations(std::ostream& oStream, const NexusDiplotypes* iDiplotypes,
                            const std::vector<std::vector<std::string>>& iHaploTrans);
// The DATA block up to the matrix's rows: iReplicate 0 is the observed data.
void WriteNexusDataOpening(std::ostream& oStream, unsigned int iNumRows, unsigned int iNumCols, long iReplicate);
// The start of row i of the matrix (numbered from 0): its taxon's name.
void WriteNexusRowName(std::ostream& oStream, unsigned int i);
// Everything after the matrix's rows: its end, the step matrix of diploid
// data, the PAUP block that searches for trees.
void WriteNexusDataClosing(std::ostream& oStream, const NexusDiplotypes* iDiplotypes);
