// The figures of a diversity run on SNP data, from its result files: rBarD
// along the genome from the windows file, and the histogram of rBarD over
// the sampled sets of loci, marked with the genome-wide value of the
// statistics file.
#pragma once

#include <string>

#include "figures/FigureFiles.h"

// Writes iWindowsFile + ".svg" unless iWindowsFile is empty, and
// iSamplesFile + ".svg" unless it is empty; returns the files written.
FigureFileList WriteGenomeFigures(const std::string& iStatsFile, const std::string& iWindowsFile,
                                  const std::string& iSamplesFile, const std::string& iSubtitle, ResultFiles& ioFiles);
