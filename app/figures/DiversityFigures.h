// The figures of a diversity run, from its result files: with
// randomisations, a histogram of each linkage disequilibrium statistic
// (IndAssoc, rBarD, and rBarS when it was computed) over the randomised
// datasets; with pairwise statistics, the matrix of the pairs of loci.
#pragma once

#include <string>

#include "figures/FigureFiles.h"

// Reads the statistics file iStatsFile and, unless iPairsFile is empty, the
// pairwise file; writes through ioFiles iBaseName + ".IndAssoc.svg",
// ".rBarD.svg", ".rBarS.svg" and ".pairs.svg" for what the files hold, and
// returns the files written, in that order.
FigureFileList WriteDiversityFigures(const std::string& iStatsFile, const std::string& iPairsFile,
                                     const std::string& iBaseName, const std::string& iSubtitle, ResultFiles& ioFiles);
