// Fuzz target of the piece reader: any bytes as a piece file. Reading either
// throws an error of the program's hierarchy, or gives a piece whose texts
// lie inside the file, each no shorter than its head, and whose ranges fit
// the run; its tally is then read by the merge's reader of its command,
// which may refuse it but must not fail.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "Assert.h"
#include "ScratchFile.h"
#include "Error.h"
#include "runs/PieceFile.h"
#include "runs/PieceTallies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize) {
  const std::string& thePath = WriteScratchFile("piece", iData, iSize);
  try {
    const Piece thePiece = ReadPiece(thePath);
    const auto theFileSize = static_cast<long long>(std::filesystem::file_size(thePath));
    for (const PieceText& theText : thePiece.mTexts) {
      YARL_ASSERT(theText.mHeadSize <= theText.mSize && theText.mOffset + theText.mSize <= theFileSize);
    }
    YARL_ASSERT(thePiece.mFirst >= 1 && thePiece.mLast <= thePiece.mRun.mNumReplicates);
    YARL_ASSERT(thePiece.mFirstWindow >= 1 && thePiece.mLastWindow <= thePiece.mRun.mNumWindows);
    if (const auto theTally = MakePieceTally(thePiece.mRun.mCommand)) theTally->Add(thePiece.mTally);
  } catch (const yarl::Error&) {
    // a file that is no piece, or a damaged one: refused with a message
  }
  return 0;
}
