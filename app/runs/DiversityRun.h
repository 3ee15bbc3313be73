// The run of "genotypic diversity & linkage disequilibrium": the statistics
// file, and the pairwise and PAUP files when asked for.
#pragma once

#include "runs/AnalysisRun.h"

struct DiversitySettings {
  bool mDoPairwise = false;      // write the statistic of every pair of loci
  long mNumRandomizations = 0;   // randomised datasets to analyse; 0 for none
  bool mDoPaup = false;          // write every analysed dataset as NEXUS
};

// With a piece asked for in iContext, only the piece file is written (and
// no NEXUS file: iSettings.mDoPaup must be false).
// The files written are listed statistics first, then PAUP, then pairs.
// Throws FormatError when the data cannot be written as NEXUS (too many
// diplotypes or alleles), after the statistics have been written.
RunResult RunDiversity(TessarinModel& ioModel, const RunContext& iContext, const DiversitySettings& iSettings);

// What to do when the data cannot be written as NEXUS.
const char* DiversityRecodeAdvice(const TessarinModel& iModel);
const char* DiversityRecodeAdvice(bool iIsDiploid);
