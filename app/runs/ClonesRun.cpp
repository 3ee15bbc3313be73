/*
 * Calls clones from the distances between isolates, writes the calling as text and, when asked,
 * draws it as an SVG figure. Each RunClones packs what the files say of its data into a ClonesData
 * and passes the calling itself as a function, so WriteClonesRun is the same for both stores. That
 * function is called only after the output names have been checked. The figure is built from the
 * finished calling and never changes it.
 */
#include "runs/ClonesRun.h"

#include <algorithm>
#include <cmath>
#include <functional>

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
  // Tests whether a threshold was given, not its value: a given 0 is drawn as 0 and is not marked
  // as suggested.
  theFigure.mIsSuggested = !iSettings.mThreshold.has_value();
  // The suggestion is worked out from mMerges, so the merges must be set before this line.
  theFigure.mThreshold = iSettings.mThreshold ? *iSettings.mThreshold : SuggestedThreshold(theFigure.mMerges);
  theFigure.mSubtitle = iSubtitle;
  return theFigure;
}

// What the files say of the data, whichever store holds them.
struct ClonesData {
  DataOpening mOpening;
  // A reference to the caller's partition, which must outlive the run.
  const Partition& mPops;
  // The figure's subtitle from the run's own settings.
  std::function<std::string(const std::string&)> mSubtitle;
};

// Calls the clones as iCall does and writes the file and the figure, the
// files written only when the whole run has succeeded.
ClonesRunResult WriteClonesRun(const RunContext& iContext, const ClonesRunSettings& iSettings,
                               const ClonesData& iData, const std::function<CloneCalling()>& iCall) {
  ReportStage(iContext, "Initialising output files");
  ClonesRunResult theResult;
  theResult.mFileName = yarl::FormOutputName(iContext.mOutputBase, ".clones", false);
  const std::string theFigureName = yarl::FormOutputName(iContext.mOutputBase, ".clones.svg", false);
  ResultFiles theFiles(iContext.mDataPath, iContext.mIsStaged);
  theFiles.Refuse(theResult.mFileName);
  // Both names are checked before the calling starts, so a clash over the figure's name shows
  // before the distances are computed.
  if (iSettings.mDoFigure) theFiles.Refuse(theFigureName);

  ReportStage(iContext, "Calling the clones");
  theResult.mCalling = iCall();
  WriteClonesFile(theFiles.Open(theResult.mFileName), iData.mOpening, iData.mPops, theResult.mCalling,
                  iSettings.mCalling, iSettings.mIsolateNames, iSettings.mPopNames);
  theFiles.Close(theResult.mFileName);

  if (iSettings.mDoFigure) {
    const std::string theSettings = std::string(MethodKeyword(iSettings.mCalling.mDistance.mMethod)) + ", " +
                                    LinkageKeyword(iSettings.mCalling.mLinkage);
    const ClonesFigure theFigure = FigureOf(theResult.mCalling, iSettings.mCalling, iData.mSubtitle(theSettings));
    // A calling that cannot be drawn is no error: no figure file is opened, mFigureName stays
    // empty and the text file is still committed.
    if (CanDrawClonesFigure(theFigure)) {
      theFiles.Open(theFigureName) << DrawClonesFigure(theFigure);
      theFiles.Close(theFigureName);
      theResult.mFigureName = theFigureName;
    }
  }
  theFiles.Commit();
  return theResult;
}

}  // namespace

ClonesRunResult RunClones(const TessarinModel& iModel, const RunContext& iContext, const ClonesRunSettings& iSettings) {
  const ClonesData theData{OpeningOf(iModel), iModel.mPops, [&](const std::string& iRunSettings) {
                             return FigureSubtitle(iContext.mDataPath, iModel, iRunSettings);
                           }};
  return WriteClonesRun(iContext, iSettings, theData, [&] { return CallClones(iModel, iSettings.mCalling); });
}

ClonesRunResult RunClones(const PackedGenotypes& iData, const PackedRunSettings& iPacked, const RunContext& iContext,
                          const ClonesRunSettings& iSettings) {
  // The two functions capture iPacked and iData by reference. That holds because the opening is
  // used only within this call.
  const DataOpening theOpening{[&](std::ostream& ioStream) { WritePackedSettings(ioStream, iPacked); },
                               [&](std::ostream& ioStream) { WritePackedListing(ioStream, iData); }};
  const ClonesData theData{theOpening, iPacked.mPops, [&](const std::string& iRunSettings) {
                             return FigureSubtitle(iContext.mDataPath, iPacked.mPops, iPacked.mPopNames,
                                                   iPacked.mLinkages, iData.NumSites(), iRunSettings);
                           }};
  return WriteClonesRun(iContext, iSettings, theData, [&] {
    // At least one job is asked for: a setting of 0 becomes 1, while 4 stays 4.
    return CallClones(iData, iPacked.mPops, iSettings.mCalling, std::max(iPacked.mNumJobs, 1u));
  });
}
