// The run of the clone calling: NAME.clones and, when asked, the figure
// NAME.clones.svg. Only the command line offers it.
#pragma once

#include <string>
#include <vector>

#include "clones/CloneCalling.h"
#include "runs/AnalysisRun.h"
#include "snp/PackedDiversity.h"
#include "snp/PackedGenotypes.h"

struct ClonesRunSettings {
  CloneCallSettings mCalling;
  std::vector<std::string> mIsolateNames;
  std::vector<std::string> mPopNames;
  bool mDoFigure = false;
};

struct ClonesRunResult {
  CloneCalling mCalling;
  std::string mFileName;
  std::string mFigureName;  // empty when no figure was drawn
};

ClonesRunResult RunClones(const TessarinModel& iModel, const RunContext& iContext, const ClonesRunSettings& iSettings);
// The same on SNP data in the packed store, grouped and recorded as
// iPacked says, the distances spread over its jobs (the files do not depend
// on them). Not Bruvo's distance.
ClonesRunResult RunClones(const PackedGenotypes& iData, const PackedRunSettings& iPacked, const RunContext& iContext,
                          const ClonesRunSettings& iSettings);
