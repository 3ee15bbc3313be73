#include "runs/MergeRun.h"

#include <algorithm>
#include <ostream>
#include <tuple>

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

// What pieces hold: replicates, or windows along the genome.
struct Units {
  const char* mName;  // "replicate" or "window"
  long Piece::*mFirst;
  long Piece::*mLast;
  long PieceRun::*mNum;
};
constexpr Units kReplicates = {"replicate", &Piece::mFirst, &Piece::mLast, &PieceRun::mNumReplicates};
constexpr Units kWindows = {"window", &Piece::mFirstWindow, &Piece::mLastWindow, &PieceRun::mNumWindows};

// Throws unless the pieces that hold some of iUnits hold 1 to N once each.
void CheckCoverage(std::vector<const Piece*> iPieces, const Units& iUnits) {
  std::erase_if(iPieces, [&](const Piece* p) { return p->*iUnits.mLast < p->*iUnits.mFirst; });
  std::stable_sort(iPieces.begin(), iPieces.end(),
                   [&](const Piece* a, const Piece* b) { return a->*iUnits.mFirst < b->*iUnits.mFirst; });
  const auto theNoun = [&](long iFirst, long iLast) {
    return std::string(iUnits.mName) + (iLast > iFirst ? "s " : " ") + Range(iFirst, iLast);
  };
  long theNext = 1;
  const Piece* thePrevious = nullptr;
  for (const Piece* thePiece : iPieces) {
    const long theFirst = thePiece->*iUnits.mFirst;
    const long theLast = thePiece->*iUnits.mLast;
    if (theFirst < theNext) {
      ThrowMismatch(thePrevious->mPath + " and " + thePiece->mPath + " both hold " +
                    theNoun(theFirst, std::min(theNext - 1, theLast)));
    }
    if (theFirst > theNext) {
      ThrowMismatch("no piece holds " + theNoun(theNext, theFirst - 1) + " (between " +
                    (thePrevious ? thePrevious->mPath + " and " : "the start and ") + thePiece->mPath + ")");
    }
    theNext = theLast + 1;
    thePrevious = thePiece;
  }
  const long theNum = iPieces.empty() ? 0 : iPieces.front()->mRun.*iUnits.mNum;
  if (theNext <= theNum) {
    ThrowMismatch("no piece holds " + theNoun(theNext, theNum) + " (after " + thePrevious->mPath + ")");
  }
}

// Throws unless the pieces hold every replicate and every window once.
void CheckCoverage(const std::vector<Piece>& iPieces) {
  std::vector<const Piece*> thePieces;
  for (const Piece& thePiece : iPieces) thePieces.push_back(&thePiece);
  for (const Units& theUnits : {kReplicates, kWindows}) {
    const long theNum = iPieces.front().mRun.*theUnits.mNum;
    const bool isHeld = std::any_of(iPieces.begin(), iPieces.end(), [&](const Piece& p) { return p.*theUnits.mLast >= p.*theUnits.mFirst; });
    if (theNum > 0 && !isHeld) {
      ThrowMismatch("no piece holds " + std::string(theUnits.mName) + (theNum > 1 ? "s " : " ") + Range(1, theNum));
    }
    CheckCoverage(thePieces, theUnits);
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
  // Pieces of replicates in their order, then pieces of windows in theirs:
  // each adds rows to one result file and none to the others.
  std::stable_sort(thePieces.begin(), thePieces.end(), [](const Piece& a, const Piece& b) {
    return std::tuple(a.mLast < a.mFirst, a.mFirst, a.mFirstWindow) <
           std::tuple(b.mLast < b.mFirst, b.mFirst, b.mFirstWindow);
  });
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
