// Writing finished figures through the result files of a run, so that they
// are staged and committed like every other result file.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "runs/OutputFiles.h"

// A drawn figure: what it shows (e.g. "IndAssoc"), its file name and its SVG document.
struct FigureDocument {
  std::string mKind;
  std::string mName;
  std::string mSvg;
};

// The kind ("figure-IndAssoc") and name of each file written.
using FigureFileList = std::vector<std::pair<std::string, std::string>>;

// Opens, writes and closes each figure through ioFiles; the caller commits.
FigureFileList WriteFigures(const std::vector<FigureDocument>& iFigures, ResultFiles& ioFiles);
