// The diversity run on SNP data held packed: the statistics file (as for
// every dataset), and on request the pairwise and NEXUS files (as for every
// dataset), the statistics of windows along the genome (NAME.windows) and
// of random sets of loci (NAME.samples).
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

#include "runs/AnalysisRun.h"
#include "runs/DiversityRun.h"
#include "snp/PackedWindows.h"

struct SnpDiversitySettings {
  long mNumRandomizations = 0;
  WindowShape mWindows;          // size 0: no windows
  std::size_t mSampleLoci = 0;  // loci a sampled set holds; 0: no samplings
  long mNumSamplings = 0;
  bool mDoPairwise = false;     // also the statistic of every pair of sites (NAME.pairs)
  bool mDoPaup = false;         // also every analysed dataset as NEXUS (NAME.paup); no pieces
  bool mDoFigures = false;      // the command draws the figures from the files written
  bool mIsTableOnly = false;    // the command then keeps each file's table alone
  std::string mSubtitle;        // of the figures: the data file and the settings
};

inline constexpr const char* kWindowsFileSuffix = ".windows";
inline constexpr const char* kSamplesFileSuffix = ".samples";

// Every analysis starts its random numbers from the context's seed; the
// files are listed statistics, NEXUS, pairs, windows, samples. The observed statistics
// are those of the whole data. ioNotes receives notes for the user (what is
// left out and why).
RunResult RunSnpDiversity(const PackedGenotypes& iData, PackedRunSettings iSettings, const RunContext& iContext,
                          const SnpDiversitySettings& iRun, yarl::ProgressObserver* iProgress, std::ostream& ioNotes);
