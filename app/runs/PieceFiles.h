// The result files of a run cut into pieces: each is written under a
// temporary name beside its own and, once the run has succeeded, gathered
// with the run's identity and tally into the piece file NAME.piece, the only
// file the run leaves. The run writes its files as it always does.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "runs/AnalysisRun.h"
#include "runs/OutputFiles.h"

// The suffix of piece files.
extern const char* const kPieceFileSuffix;

class PieceFiles {
 public:
  PieceFiles(const RunContext& iContext, const PieceRequest& iRequest);

  // The stream of the result file of kind iKind, named as the run names it.
  std::ofstream& Open(const char* iKind, const char* iSuffix, bool iKeepExt);
  // Writes the piece file, from the texts written (their heads of the sizes
  // listed, in the order opened) and the tally; returns its name.
  std::string Commit(const std::vector<long long>& iHeadSizes, std::string iTally);

 private:
  std::string mDataPath;
  std::string mOutputBase;
  bool mIsStaged;
  ResultFiles mTexts;  // never committed: the temporaries go when the run ends
  Piece mPiece;
  std::vector<std::string> mNames;
};
