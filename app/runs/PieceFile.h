// A piece file: part of a run cut by replicates, written by a command given
// --replicates and read by tessarin merge. It names the run it belongs to,
// the replicates it holds, the tally the run's closing lines (the P values)
// are made from, and the text it wrote to each result file: the file's head
// with the observed data, which every piece writes alike, then the lines of
// its replicates (or its windows along the genome). The last line holds a checksum of everything before it,
// so a damaged or truncated piece is recognised.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// What makes pieces parts of one run.
struct PieceRun {
  std::string mData;      // checksum of the data file
  std::string mCommand;   // e.g. "diversity"
  std::string mSettings;  // the command's options that shape its results, as given
  long mNumReplicates = 0;
  long mNumWindows = 0;   // windows along the genome, for runs that have them

  bool operator==(const PieceRun&) const = default;
};

// One result file's text in a piece.
struct PieceText {
  std::string mKind;       // "stats", "pairs", ...
  std::string mSuffix;     // the result file's name is the output name with this suffix
  bool mKeepExt = false;   // ... appended to it whole (yarl::FormOutputName)
  long long mHeadSize = 0;  // bytes of the head, which every piece of the run writes alike
  std::string mHeadSum;     // checksum of the head
  long long mSize = 0;      // bytes of the text in this piece
  long long mOffset = 0;    // where they start in the piece file (set when read)
};

struct Piece {
  std::string mPath;
  PieceRun mRun;
  std::string mSubtitle;  // the figures' subtitle of the run
  long mFirst = 1;        // the replicates held, numbered from 1 (none: mLast < mFirst)
  long mLast = 0;
  long mFirstWindow = 1;  // the windows held, numbered from 1 in genome order (none: mLastWindow < mFirstWindow)
  long mLastWindow = 0;
  std::string mTally;     // the run's own text of its tally
  std::vector<PieceText> mTexts;
};

// Writes ioPiece to ioOut with the texts read from iTextPaths (one per
// entry of ioPiece.mTexts, whose head sizes are set), setting their sizes
// and head checksums. Throws FileIOError when a text cannot be read.
void WritePiece(std::ostream& ioOut, Piece& ioPiece, const std::vector<std::string>& iTextPaths);

// Reads the piece at iPath, checking it whole against its checksum; the
// texts are not kept, only where they are. Throws FormatError naming the
// file when it is no piece, damaged or incomplete.
Piece ReadPiece(const std::string& iPath);

// Copies text k of a piece read by ReadPiece to ioOut, without its head when iSkipHead.
void CopyPieceText(const Piece& iPiece, std::size_t k, bool iSkipHead, std::ostream& ioOut);
