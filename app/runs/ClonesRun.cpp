#include "runs/ClonesRun.h"

#include <cmath>

#include "FilePaths.h"
#include "figures/ClonesFigure.h"
#include "figures/FigureSubtitle.h"
#include "runs/OutputFiles.h"

namespace {

// The figure of the calling: the threshold given, else the suggested one.
ClonesFigure FigureOf(const CloneCalling& iCalling, const CloneCallSettings& iSettings, const std::string& iSubtitle) {
  ClonesFigure theFigure;
  theFigure.mDistances = iCalling.mPairDistances;
  theFigure.mMerges = MergesOf(iCalling, iSettings.mLinkage);
  theFigure.mAlgorithm = LinkageKeyword(iSettings.mLinkage);
  theFigure.mMethod = MethodKeyword(iSettings.mDistance.mMethod);
  theFigure.mIsSuggested = !iSettings.mThreshold.has_value();
  theFigure.mThreshold = iSettings.mThreshold ? *iSettings.mThreshold : SuggestedThreshold(theFigure.mMerges);
  theFigure.mSubtitle = iSubtitle;
  return theFigure;
}

}  // namespace

ClonesRunResult RunClones(const TessarinModel& iModel, const RunContext& iContext, const ClonesRunSettings& iSettings) {
  ReportStage(iContext, "Initialising output files");
  ClonesRunResult theResult;
  theResult.mFileName = yarl::FormOutputName(iContext.mOutputBase, ".clones", false);
  const std::string theFigureName = yarl::FormOutputName(iContext.mOutputBase, ".clones.svg", false);
  ResultFiles theFiles(iContext.mDataPath, iContext.mIsStaged);
  theFiles.Refuse(theResult.mFileName);
  if (iSettings.mDoFigure) theFiles.Refuse(theFigureName);

  ReportStage(iContext, "Calling the clones");
  theResult.mCalling = CallClones(iModel, iSettings.mCalling);
  WriteClonesFile(theFiles.Open(theResult.mFileName), iModel, theResult.mCalling, iSettings.mCalling,
                  iSettings.mIsolateNames, iSettings.mPopNames);
  theFiles.Close(theResult.mFileName);

  if (iSettings.mDoFigure) {
    std::string theSettings = std::string(MethodKeyword(iSettings.mCalling.mDistance.mMethod)) + ", " +
                              LinkageKeyword(iSettings.mCalling.mLinkage);
    const ClonesFigure theFigure =
        FigureOf(theResult.mCalling, iSettings.mCalling, FigureSubtitle(iContext.mDataPath, iModel, theSettings));
    if (CanDrawClonesFigure(theFigure)) {
      theFiles.Open(theFigureName) << DrawClonesFigure(theFigure);
      theFiles.Close(theFigureName);
      theResult.mFigureName = theFigureName;
    }
  }
  theFiles.Commit();
  return theResult;
}
