// The options of the diversity command that SNP data take: windows along
// the genome and sampled sets of loci.
#pragma once

#include <cstddef>
#include <string>

#include "runs/DiversityRun.h"
#include "runs/SnpDiversityRun.h"

// --windows, --sample-loci and --samplings checked and gathered. Throws
// UsageError for a malformed window, or one of --sample-loci and
// --samplings without the other.
SnpDiversitySettings ParseSnpRunOptions(const std::string& iWindows, std::size_t iSampleLoci, long iNumSamplings,
                                        const DiversitySettings& iSettings);

