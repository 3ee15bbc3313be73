/*
 * Writes piece files, reads them back and copies texts out of them. A piece is a header of keyed
 * lines, the tally, the raw bytes of the texts and an "end" line with the checksum of everything
 * before it. ReadPiece expects the lines in exactly the order WritePiece puts them, so the two
 * must change together. It keeps the tally in memory but only the position of each text, which
 * CopyPieceText later uses to stream the text from the reopened file.
 */
#include "runs/PieceFile.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "Checksum.h"
#include "Error.h"

namespace {

// ReadPiece accepts only this exact first line; another ending after "tessarin piece " is reported
// as another version. A change of the layout needs a new number here, or older files would be
// reported as damaged.
const char* const kPieceMagic = "tessarin piece 2";
constexpr std::size_t kBufferSize = 65536;

// A line of text without line breaks.
std::string OneLine(std::string iText) {
  // The header is read line by line, so a line break inside a value would be taken for the start
  // of the next key.
  std::replace(iText.begin(), iText.end(), '\n', ' ');
  return iText;
}

[[noreturn]] void ThrowDamaged(const std::string& iPath, const char* iWhat) {
  throw yarl::FormatError((iPath + " " + iWhat).c_str());
}

// Reads iSize bytes of ioIn, handing them to iTake in blocks; false when the file ends first.
template <typename Take>
bool ReadBlocks(std::istream& ioIn, long long iSize, Take iTake) {
  // A size of 150000 is handed over as blocks of 65536, 65536 and 18928 bytes; a size of 0
  // succeeds without reading. When the file ends early, iTake has already had the full blocks
  // before the failure, but not the partial one.
  std::array<char, kBufferSize> theBuffer{};
  while (iSize > 0) {
    const auto theWanted = static_cast<std::streamsize>(std::min<long long>(iSize, kBufferSize));
    if (!ioIn.read(theBuffer.data(), theWanted)) return false;
    iTake(std::string_view(theBuffer.data(), static_cast<std::size_t>(theWanted)));
    iSize -= theWanted;
  }
  return true;
}

// Reads the lines of a piece's header, adding each to a checksum.
class HeaderReader {
 public:
  // Only references are kept, so the stream, the checksum and the path must outlive the reader.
  HeaderReader(std::istream& ioIn, yarl::Checksum& ioSum, const std::string& iPath)
      : mIn(ioIn), mSum(ioSum), mPath(iPath) {}

  // The rest of the next line after "iKey ", as words.
  std::istringstream Next(const char* iKey) {
    std::string theLine;
    if (!std::getline(mIn, theLine)) ThrowDamaged(mPath, "is not a complete piece file");
    // getline drops the line break, which WritePiece had counted, so it is added back to the sum.
    mSum.Add(theLine);
    mSum.Add("\n");
    const std::string thePrefix = std::string(iKey) + " ";
    if (theLine.compare(0, thePrefix.size(), thePrefix) != 0) ThrowDamaged(mPath, "is damaged: a line is unreadable");
    return std::istringstream(theLine.substr(thePrefix.size()));
  }
  // The rest of the next line after "iKey ", whole.
  std::string NextText(const char* iKey) {
    std::istringstream theRest = Next(iKey);
    // str() gives the whole buffer with its spaces, where >> would stop at the first one; an empty
    // value is allowed.
    return theRest.str();
  }

 private:
  std::istream& mIn;
  yarl::Checksum& mSum;
  const std::string& mPath;
};

// Whether iFirst to iLast are some of 1 to iNum, or none (iLast = iFirst - 1).
bool IsRange(long iFirst, long iLast, long iNum) {
  // Of 10, the range 4 to 7 passes, 1 to 0 passes as empty, and 4 to 11 fails.
  return iFirst >= 1 && iLast >= iFirst - 1 && iLast <= iNum;
}

}  // namespace

// iTextPaths runs parallel to mTexts, and the files must be fully written, as their sizes are
// taken from disk. The caller sets mHeadSize; mSize and mHeadSum are filled in first because the
// header that states them precedes the texts.
void WritePiece(std::ostream& ioOut, Piece& ioPiece, const std::vector<std::string>& iTextPaths) {
  for (std::size_t k = 0; k < ioPiece.mTexts.size(); ++k) {
    PieceText& theText = ioPiece.mTexts[k];
    std::error_code theError;
    theText.mSize = static_cast<long long>(std::filesystem::file_size(iTextPaths[k], theError));
    std::ifstream theIn(iTextPaths[k], std::ios::binary);
    yarl::Checksum theHeadSum;
    if (theError || !theIn || !ReadBlocks(theIn, theText.mHeadSize, [&](std::string_view b) { theHeadSum.Add(b); })) {
      throw yarl::FileIOError(("could not read back " + iTextPaths[k]).c_str(), iTextPaths[k].c_str());
    }
    theText.mHeadSum = theHeadSum.Hex();
  }

  yarl::Checksum theSum;
  // Everything but the end line goes out through Put, which keeps the checksum in step with the
  // bytes written.
  const auto Put = [&](std::string_view iBytes) {
    theSum.Add(iBytes);
    ioOut << iBytes;
  };
  std::ostringstream theHeader;
  theHeader << kPieceMagic << "\ndata " << ioPiece.mRun.mData << "\ncommand " << ioPiece.mRun.mCommand << "\nsettings "
            << OneLine(ioPiece.mRun.mSettings) << "\nsubtitle " << OneLine(ioPiece.mSubtitle) << "\nreplicates "
            << ioPiece.mFirst << " " << ioPiece.mLast << " " << ioPiece.mRun.mNumReplicates << "\nwindows "
            << ioPiece.mFirstWindow << " " << ioPiece.mLastWindow << " " << ioPiece.mRun.mNumWindows << "\ntexts "
            << ioPiece.mTexts.size() << "\n";
  for (const PieceText& theText : ioPiece.mTexts) {
    // ReadPiece takes these fields as words, so the kind and the suffix must be neither empty nor
    // contain spaces.
    theHeader << "text " << theText.mKind << " " << theText.mSuffix << " " << (theText.mKeepExt ? 1 : 0) << " "
              << theText.mHeadSize << " " << theText.mHeadSum << " " << theText.mSize << "\n";
  }
  theHeader << "tally " << ioPiece.mTally.size() << "\n";
  Put(theHeader.str());
  Put(ioPiece.mTally);
  for (std::size_t k = 0; k < ioPiece.mTexts.size(); ++k) {
    std::ifstream theIn(iTextPaths[k], std::ios::binary);
    // Exactly the size stated in the header is copied; a file that has become shorter since is an
    // error.
    if (!ReadBlocks(theIn, ioPiece.mTexts[k].mSize, Put)) {
      throw yarl::FileIOError(("could not read back " + iTextPaths[k]).c_str(), iTextPaths[k].c_str());
    }
  }
  ioOut << "end " << theSum.Hex() << "\n";
}

Piece ReadPiece(const std::string& iPath) {
  std::ifstream theIn(iPath, std::ios::binary);
  if (!theIn) throw yarl::FileOpenError((iPath + " could not be read").c_str(), iPath.c_str());
  std::string theMagic;
  if (!std::getline(theIn, theMagic)) ThrowDamaged(iPath, "is not a piece file of tessarin");
  if (theMagic != kPieceMagic) {
    ThrowDamaged(iPath, theMagic.rfind("tessarin piece ", 0) == 0 ? "is a piece file of another version of tessarin"
                                                                   : "is not a piece file of tessarin");
  }
  yarl::Checksum theSum;
  // The first line was read before the HeaderReader existed, so it is added to the sum by hand.
  theSum.Add(theMagic + "\n");
  HeaderReader theHeader(theIn, theSum, iPath);

  Piece thePiece;
  thePiece.mPath = iPath;
  thePiece.mRun.mData = theHeader.NextText("data");
  thePiece.mRun.mCommand = theHeader.NextText("command");
  thePiece.mRun.mSettings = theHeader.NextText("settings");
  thePiece.mSubtitle = theHeader.NextText("subtitle");
  std::size_t theNumTexts = 0;
  // The conditions run left to right, which reads the lines in file order. The limit on texts
  // keeps a damaged count from driving the loop below.
  if (!(theHeader.Next("replicates") >> thePiece.mFirst >> thePiece.mLast >> thePiece.mRun.mNumReplicates) ||
      !(theHeader.Next("windows") >> thePiece.mFirstWindow >> thePiece.mLastWindow >> thePiece.mRun.mNumWindows) ||
      !(theHeader.Next("texts") >> theNumTexts) || theNumTexts > 16) {
    ThrowDamaged(iPath, "is damaged: a line is unreadable");
  }
  for (std::size_t k = 0; k < theNumTexts; ++k) {
    PieceText theText;
    int theKeepExt = 0;
    if (!(theHeader.Next("text") >> theText.mKind >> theText.mSuffix >> theKeepExt >> theText.mHeadSize >>
          theText.mHeadSum >> theText.mSize) ||
        theText.mHeadSize < 0 || theText.mSize < 0) {
      ThrowDamaged(iPath, "is damaged: a line is unreadable");
    }
    theText.mKeepExt = theKeepExt != 0;
    thePiece.mTexts.push_back(theText);
  }
  long long theTallySize = 0;
  if (!(theHeader.Next("tally") >> theTallySize) || theTallySize < 0) ThrowDamaged(iPath, "is damaged: a line is unreadable");
  const auto theAddToSum = [&theSum](std::string_view iBytes) { theSum.Add(iBytes); };
  // The tally grows block by block, so a damaged size runs into the end of the file instead of
  // asking for that much memory at once.
  if (!ReadBlocks(theIn, theTallySize, [&](std::string_view iBytes) {
        theSum.Add(iBytes);
        thePiece.mTally += iBytes;
      })) {
    ThrowDamaged(iPath, "is not a complete piece file");
  }
  for (PieceText& theText : thePiece.mTexts) {
    // The texts follow one another without separators, so each must be read to its end for the
    // next offset to be right.
    theText.mOffset = static_cast<long long>(theIn.tellg());
    if (!ReadBlocks(theIn, theText.mSize, theAddToSum)) ThrowDamaged(iPath, "is not a complete piece file");
  }
  std::string theEnd;
  if (!std::getline(theIn, theEnd) || theEnd.compare(0, 4, "end ") != 0) {
    ThrowDamaged(iPath, "is not a complete piece file");
  }
  // The end line must also be the last, since bytes after it are not covered by the checksum.
  if (theEnd.substr(4) != theSum.Hex() || theIn.peek() != std::char_traits<char>::eof()) {
    ThrowDamaged(iPath, "is damaged: its checksum does not match its contents");
  }
  if (!IsRange(thePiece.mFirst, thePiece.mLast, thePiece.mRun.mNumReplicates) ||
      !IsRange(thePiece.mFirstWindow, thePiece.mLastWindow, thePiece.mRun.mNumWindows)) {
    ThrowDamaged(iPath, "is damaged: its replicates or windows are out of range");
  }
  for (const PieceText& theText : thePiece.mTexts) {
    // Keeps the size less the head in CopyPieceText from going negative, which ReadBlocks would
    // take as nothing to read and report as success.
    if (theText.mHeadSize > theText.mSize) ThrowDamaged(iPath, "is damaged: a text is shorter than its head");
  }
  return thePiece;
}

// Needs a piece from ReadPiece, which sets mPath and mOffset. For a text of 1200 bytes at offset
// 500 with a head of 200, skipping the head copies 1000 bytes from offset 700.
void CopyPieceText(const Piece& iPiece, std::size_t k, bool iSkipHead, std::ostream& ioOut) {
  const PieceText& theText = iPiece.mTexts[k];
  std::ifstream theIn(iPiece.mPath, std::ios::binary);
  const long long theSkipped = iSkipHead ? theText.mHeadSize : 0;
  theIn.seekg(theText.mOffset + theSkipped);
  if (!theIn || !ReadBlocks(theIn, theText.mSize - theSkipped, [&ioOut](std::string_view iBytes) { ioOut << iBytes; })) {
    throw yarl::FileIOError((iPiece.mPath + " could not be read again").c_str(), iPiece.mPath.c_str());
  }
}
