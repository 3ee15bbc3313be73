#include "runs/MergeRun.h"

#include <algorithm>
#include <ostream>

#include "Error.h"
#include "FilePaths.h"
#include "runs/OutputFiles.h"
#include "runs/PieceFile.h"
#include "runs/PieceTallies.h"
#include "runs/ThetaFileName.h"

namespace {

[[noreturn]] void ThrowMismatch(const std::string& iWhat) { throw yarl::FormatError(iWhat.c_str()); }

std::string Range(long iFirst, long iLast) {
  return iFirst == iLast ? std::to_string(iFirst) : std::to_string(iFirst) + "-" + std::to_string(iLast);
}

// Throws unless iPiece is a piece of the same run as iFirst, writing the same files.
void CheckSameRun(const Piece& iFirst, const Piece& iPiece) {
  const std::string thePair = iPiece.mPath + " and " + iFirst.mPath;
  if (iPiece.mRun.mData != iFirst.mRun.mData) ThrowMismatch(thePair + " are pieces of runs on different data files");
  if (!(iPiece.mRun == iFirst.mRun)) {
    ThrowMismatch(thePair + " are pieces of different runs (command, options or number of replicates)");
  }
  bool isSame = iPiece.mTexts.size() == iFirst.mTexts.size();
  for (std::size_t k = 0; isSame && k < iFirst.mTexts.size(); ++k) {
    const PieceText& a = iFirst.mTexts[k];
    const PieceText& b = iPiece.mTexts[k];
    isSame = a.mKind == b.mKind && a.mSuffix == b.mSuffix && a.mKeepExt == b.mKeepExt &&
             a.mHeadSize == b.mHeadSize && a.mHeadSum == b.mHeadSum;
  }
  if (!isSame) ThrowMismatch(thePair + " are pieces of different runs (their observed results differ)");
}

// Throws unless the pieces, in order of their first replicate, hold 1 to N once each.
void CheckCoverage(const std::vector<Piece>& iPieces) {
  const long theNum = iPieces.front().mRun.mNumReplicates;
  long theNext = 1;
  const Piece* thePrevious = nullptr;
  for (const Piece& thePiece : iPieces) {
    if (thePiece.mFirst < theNext) {
      ThrowMismatch(thePrevious->mPath + " and " + thePiece.mPath + " both hold replicate" +
                    (std::min(theNext - 1, thePiece.mLast) > thePiece.mFirst ? "s " : " ") +
                    Range(thePiece.mFirst, std::min(theNext - 1, thePiece.mLast)));
    }
    if (thePiece.mFirst > theNext) {
      ThrowMismatch("no piece holds replicate" + std::string(thePiece.mFirst - 1 > theNext ? "s " : " ") +
                    Range(theNext, thePiece.mFirst - 1) + " (between " +
                    (thePrevious ? thePrevious->mPath + " and " : "the start and ") + thePiece.mPath + ")");
    }
    theNext = thePiece.mLast + 1;
    thePrevious = &thePiece;
  }
  if (theNext <= theNum) {
    ThrowMismatch("no piece holds replicate" + std::string(theNum > theNext ? "s " : " ") + Range(theNext, theNum) +
                  " (after " + thePrevious->mPath + ")");
  }
}

}  // namespace

MergeResult RunMerge(const std::vector<std::string>& iPiecePaths, const std::string& iOutputBase, bool iIsStaged) {
  // The headers first, each piece checked whole; only one tally is read at a time.
  std::vector<Piece> thePieces;
  std::unique_ptr<PieceTally> theTally;
  for (const std::string& thePath : iPiecePaths) {
    Piece thePiece = ReadPiece(thePath);
    if (thePieces.empty()) {
      theTally = MakePieceTally(thePiece.mRun.mCommand);
      if (!theTally) ThrowMismatch(thePath + " is a piece of a command that cannot be merged");
    } else {
      CheckSameRun(thePieces.front(), thePiece);
    }
    if (!theTally->Add(thePiece.mTally)) {
      ThrowMismatch(thePath + " is damaged or a piece of another run: its tally does not fit the others'");
    }
    thePiece.mTally.clear();
    thePieces.push_back(std::move(thePiece));
  }
  std::stable_sort(thePieces.begin(), thePieces.end(),
                   [](const Piece& a, const Piece& b) { return a.mFirst < b.mFirst; });
  CheckCoverage(thePieces);

  // Each result file: the head with the observed data once, then every piece's replicates in order.
  MergeResult theResult;
  theResult.mSubtitle = thePieces.front().mSubtitle;
  ResultFiles theFiles("", iIsStaged);
  std::vector<std::pair<std::string, std::ostream*>> theStreams;
  for (const PieceText& theText : thePieces.front().mTexts) {
    const std::string theName = FormFittedOutputName(iOutputBase, theText.mSuffix, theText.mKeepExt);
    for (const Piece& thePiece : thePieces) {
      if (yarl::IsSameFile(theName, thePiece.mPath)) {
        ThrowMismatch("the result file " + theName + " would replace the piece " + thePiece.mPath);
      }
    }
    std::ofstream& theStream = theFiles.Open(theName);
    for (std::size_t p = 0; p < thePieces.size(); ++p) {
      CopyPieceText(thePieces[p], theStreams.size(), p > 0, theStream);
    }
    // The closing lines are formatted as every result file's head leaves the numbers.
    theStream << std::showpoint;
    theStreams.emplace_back(theText.mKind, &theStream);
    theResult.mFiles.emplace_back(theText.mKind, theName);
  }
  theResult.mStats = theTally->Close(theStreams);
  theFiles.Commit();
  return theResult;
}
