#include "cli/SnpDiversityCommand.h"

#include <vector>

#include "cli/DatasetOptions.h"
#include "cli/UsageError.h"

SnpDiversitySettings ParseSnpRunOptions(const std::string& iWindows, std::size_t iSampleLoci, long iNumSamplings,
                                        const DiversitySettings& iSettings) {
  SnpDiversitySettings theRun;
  theRun.mNumRandomizations = iSettings.mNumRandomizations;
  if (!iWindows.empty()) {
    const std::vector<int> theSizes = ParseSizeList(iWindows, "--windows");
    if (theSizes.size() > 2) throw UsageError("--windows takes SIZE or SIZE,STEP");
    theRun.mWindows = {theSizes[0], theSizes.size() == 2 ? theSizes[1] : theSizes[0]};
  }
  if ((iSampleLoci > 0) != (iNumSamplings > 0)) throw UsageError("--sample-loci and --samplings go together");
  if (iSampleLoci == 1) throw UsageError("--sample-loci: a set needs 2 or more loci");
  theRun.mSampleLoci = iSampleLoci;
  theRun.mNumSamplings = iNumSamplings;
  return theRun;
}
