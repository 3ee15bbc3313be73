// The diversity command on SNP data (a VCF or BCF file): the data are read
// straight into the packed store and analysed there, with the options of
// windows along the genome and of sampled loci.
#pragma once

#include <cstddef>
#include <string>

#include "cli/CliCommand.h"
#include "cli/DatasetOptions.h"
#include "runs/DiversityRun.h"
#include "runs/SnpDiversityRun.h"

// --windows, --sample-loci and --samplings checked and gathered. Throws
// UsageError for a malformed window, or one of --sample-loci and
// --samplings without the other.
SnpDiversitySettings ParseSnpRunOptions(const std::string& iWindows, std::size_t iSampleLoci, long iNumSamplings,
                                        const DiversitySettings& iSettings);

