// The diversity command on SNP data (a VCF or BCF file): read straight into
// the packed store and analysed there, with windows along the genome and
// sampled sets of loci.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "cli/CliCommand.h"
#include "cli/DatasetOptions.h"
#include "cli/PieceOptions.h"
#include "runs/DiversityRun.h"
#include "runs/SnpDiversityRun.h"

// --windows, --sample-loci (nullopt when not given) and --samplings checked
// and gathered. Throws UsageError for a malformed window, a set of fewer
// than 2 loci, or one of --sample-loci and --samplings without the other.
SnpDiversitySettings ParseSnpRunOptions(const std::string& iWindows, std::optional<std::size_t> iSampleLoci,
                                        long iNumSamplings, const DiversitySettings& iSettings);


// Whether the data file is read as SNP data: a VCF or BCF file, by content
// or by --format vcf.
bool IsSnpDataFile(const DatasetOptions& iOptions);
// Whether diversity takes the packed path: SNP data without the options
// only the text table has (the exclusions, the clone correction).
bool TakesPackedPath(const DatasetOptions& iOptions);
// Reads the file into the packed store, groups it as the options say and
// runs, or computes the piece iPiece asks for; returns the exit status.
// Throws UsageError for options that do not fit the data (--pairwise or
// --paup on more data than their files take), the reader's errors for a
// file that cannot be read.
int RunSnpDiversityCommand(const CliIo& iIo, const CLI::App& iCommand, const DatasetOptions& iOptions,
                           const PieceOptions& iPiece, const SnpDiversitySettings& iRun);
