// The run of the analysis of molecular variance on the diss distance: the
// table, written to NAME.amova after the settings block, and when asked the
// pairwise Phi_ST to NAME.pairwise.amova (their permutations drawn after
// the table's). Only the command line offers it.
#pragma once

#include <string>
#include <vector>

#include "distance/Amova.h"
#include "runs/AnalysisRun.h"
#include "snp/PackedDiversity.h"
#include "snp/PackedGenotypes.h"

struct AmovaRunSettings {
  AmovaDesign mDesign;
  std::string mDesignNote;     // the levels, e.g. "region > population"
  long mNumRandomizations = 0;  // permutations per Phi statistic; 0 for none
  bool mDoPairwise = false;     // also Phi_ST between every two populations, with as many permutations
  std::vector<std::string> mPopNames;  // of the design's populations, for the pairwise file
};

// The suffixes of the AMOVA file and of the pairwise Phi_ST file.
inline constexpr const char* kAmovaFileSuffix = ".amova";
inline constexpr const char* kPairwiseAmovaFileSuffix = ".pairwise.amova";

struct AmovaRunResult {
  AmovaResult mAmova;     // of a piece: its permutations' counts only
  std::string mFileName;  // the AMOVA file, or the piece file
  std::string mPairwiseFileName;  // the pairwise Phi_ST file when asked for
  bool mIsPiece = false;
};

// With a piece asked for in iContext, only the piece file is written.
AmovaRunResult RunAmova(TessarinModel& ioModel, const RunContext& iContext, const AmovaRunSettings& iSettings);
// The same on SNP data in the packed store, grouped and spread over jobs as
// iData's settings say; iProgress (may be null) is told of every permutation.
AmovaRunResult RunAmova(const PackedGenotypes& iData, const PackedRunSettings& iDataSettings,
                        yarl::ProgressObserver* iProgress, const RunContext& iContext,
                        const AmovaRunSettings& iSettings);
