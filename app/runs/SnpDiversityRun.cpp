#include "runs/SnpDiversityRun.h"

#include <fstream>
#include <sstream>

#include "FilePaths.h"
#include "runs/OutputFiles.h"
#include "session/TessarinApp.h"

namespace {

// A generator at the run's seed (or the clock's, without one).
yarl::RandomService SeededRng(const RunContext& iContext) {
  yarl::RandomService theRng;
  if (iContext.mSeed) theRng.SetSeed(*iContext.mSeed);
  return theRng;
}

}  // namespace

RunResult RunSnpDiversity(const PackedGenotypes& iData, PackedRunSettings iSettings, const RunContext& iContext,
                          const SnpDiversitySettings& iRun, yarl::ProgressObserver* iProgress, std::ostream& ioNotes) {
  ReportStage(iContext, "Initialising output files");
  iSettings.mNumRandomizations = iRun.mNumRandomizations;
  const std::string theStatsName = yarl::FormOutputName(iContext.mOutputBase, kStatFileSuffix, false);
  const std::string theWindowsName = yarl::FormOutputName(iContext.mOutputBase, kWindowsFileSuffix, false);
  const std::string theSamplesName = yarl::FormOutputName(iContext.mOutputBase, kSamplesFileSuffix, false);
  const bool isWindowed = iRun.mWindows.mSize > 0;
  const bool isSampled = iRun.mNumSamplings > 0;
  ResultFiles theFiles(iContext.mDataPath, iContext.mIsStaged);
  theFiles.Refuse(theStatsName);
  if (isWindowed) theFiles.Refuse(theWindowsName);
  if (isSampled) theFiles.Refuse(theSamplesName);

  ReportStage(iContext, "Calculating stats");
  RunResult theResult;
  std::ostringstream theConsole;  // the session's lines; the command line shows progress its own way
  yarl::RandomService theRng = SeededRng(iContext);
  theResult.mStats = CalcPackedDiversity(iData, iSettings, theRng, iProgress, theConsole, ioNotes,
                                         theFiles.Open(theStatsName));
  theFiles.Close(theStatsName);
  theResult.mFiles.emplace_back("stats", theStatsName);
  if (isWindowed) {
    yarl::RandomService theWindowRng = SeededRng(iContext);
    WritePackedWindows(iData, iSettings, iRun.mWindows, theWindowRng, iProgress, theFiles.Open(theWindowsName));
    theFiles.Close(theWindowsName);
    theResult.mFiles.emplace_back("windows", theWindowsName);
  }
  if (isSampled) {
    yarl::RandomService theSamplingRng = SeededRng(iContext);
    WritePackedSamplings(iData, iSettings, iRun.mSampleLoci, iRun.mNumSamplings, theSamplingRng, iProgress,
                         theFiles.Open(theSamplesName));
    theFiles.Close(theSamplesName);
    theResult.mFiles.emplace_back("samples", theSamplesName);
  }
  theFiles.Commit();
  return theResult;
}
