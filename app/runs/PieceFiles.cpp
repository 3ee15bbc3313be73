/*
 * Gathers the texts of a cut run and packs them into one piece file. The constructor takes the
 * run's identity and its ranges from the request, Open records a text in mPiece.mTexts and its
 * name in mNames at the same index, and Commit fills in the head sizes and the tally and writes
 * the piece. All texts must be opened and written before Commit, which needs one head size for
 * each Open.
 */
#include "runs/PieceFiles.h"

#include "Assert.h"
#include "FilePaths.h"
#include "runs/ThetaFileName.h"

const char* const kPieceFileSuffix = ".piece";

PieceFiles::PieceFiles(const RunContext& iContext, const PieceRequest& iRequest)
    : mDataPath(iContext.mDataPath), mOutputBase(iContext.mOutputBase), mIsStaged(iContext.mIsStaged),
      mTexts(iContext.mDataPath, true) {
  mPiece.mRun = iRequest.mRun;
  mPiece.mSubtitle = iRequest.mSubtitle;
  mPiece.mFirst = iRequest.mFirst;
  mPiece.mLast = iRequest.mLast;
  mPiece.mFirstWindow = iRequest.mFirstWindow;
  mPiece.mLastWindow = iRequest.mLastWindow;
  mTexts.Refuse(yarl::FormOutputName(mOutputBase, kPieceFileSuffix, false));
}

std::ofstream& PieceFiles::Open(const char* iKind, const char* iSuffix, bool iKeepExt) {
  PieceText theText;
  theText.mKind = iKind;
  theText.mSuffix = iSuffix;
  theText.mKeepExt = iKeepExt;
  mPiece.mTexts.push_back(theText);
  mNames.push_back(FormFittedOutputName(mOutputBase, iSuffix, iKeepExt));
  return mTexts.Open(mNames.back());
}

std::string PieceFiles::Commit(const std::vector<long long>& iHeadSizes, std::string iTally) {
  YARL_ASSERT(iHeadSizes.size() == mNames.size());
  std::vector<std::string> thePaths;
  for (std::size_t k = 0; k < mNames.size(); ++k) {
    // Closed before WritePiece reads the text back by its path, or lines still in the stream's
    // buffer would be missing from the piece.
    mTexts.Close(mNames[k]);
    mPiece.mTexts[k].mHeadSize = iHeadSizes[k];
    thePaths.push_back(mTexts.WritePath(mNames[k]));
  }
  mPiece.mTally = std::move(iTally);
  const std::string theName = yarl::FormOutputName(mOutputBase, kPieceFileSuffix, false);
  // A second ResultFiles holds the piece alone, so committing it leaves the texts in mTexts
  // uncommitted.
  ResultFiles thePieceFile(mDataPath, mIsStaged);
  WritePiece(thePieceFile.Open(theName), mPiece, thePaths);
  thePieceFile.Commit();
  return theName;
}
