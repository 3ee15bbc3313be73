/*
 * Passes every figure's name to Refuse before the first Open, then opens, writes and closes the
 * figures one by one, listing them in the order given.
 */
#include "figures/FigureFiles.h"

FigureFileList WriteFigures(const std::vector<FigureDocument>& iFigures, ResultFiles& ioFiles) {
  for (const FigureDocument& theFigure : iFigures) ioFiles.Refuse(theFigure.mName);
  FigureFileList theFiles;
  for (const FigureDocument& theFigure : iFigures) {
    std::ofstream& theFile = ioFiles.Open(theFigure.mName);
    theFile.write(theFigure.mSvg.data(), static_cast<std::streamsize>(theFigure.mSvg.size()));
    ioFiles.Close(theFigure.mName);
    theFiles.emplace_back("figure-" + theFigure.mKind, theFigure.mName);
  }
  return theFiles;
}
