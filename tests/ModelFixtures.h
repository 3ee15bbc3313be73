// Test helper: builds a model from the text of a data file, read through
// TessarinModel::ParseInput from a string stream. A ParseError of the parser
// passes through to the caller.
#pragma once

#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "data/TessarinModel.h"

// A stream that discards everything written to it (it has no buffer).
inline std::ostream& DiscardStream() {
  static std::ostream theDiscard(nullptr);
  theDiscard.clear();
  return theDiscard;
}

// Loads the data file text into a fresh model whose console is ioConsole.
inline std::unique_ptr<TessarinModel> LoadModel(const std::string& iText, std::ostream& ioConsole,
                                                const char* iDataName = "test.txt") {
  auto theModel = std::make_unique<TessarinModel>();
  theModel->SetConsole(ioConsole);
  std::istringstream theInput(iText);
  theModel->ParseInput(theInput, iDataName);
  return theModel;
}

// Loads the data file text into a fresh model whose console output is thrown away.
inline std::unique_ptr<TessarinModel> LoadModel(const std::string& iText) { return LoadModel(iText, DiscardStream()); }

// The working table as the texts GetDataString gives ("a/b" for a diploid cell).
inline std::vector<std::vector<std::string>> CellTexts(const TessarinModel& iModel) {
  std::vector<std::vector<std::string>> theCells(iModel.GetNumRows());
  for (unsigned int i = 0; i < iModel.GetNumRows(); ++i) {
    for (unsigned int j = 0; j < iModel.GetNumCols(); ++j) theCells[i].emplace_back(iModel.GetDataString(i, j));
  }
  return theCells;
}

// The parts of a grouping as (first, last) pairs.
inline std::vector<std::pair<int, int>> PartsOf(const Partition& iPartition) {
  std::vector<std::pair<int, int>> theParts;
  for (int i = 0; i < iPartition.GetNumParts(); ++i) {
    int theFrom = 0;
    int theTo = 0;
    iPartition.GetBounds(i, theFrom, theTo);
    theParts.emplace_back(theFrom, theTo);
  }
  return theParts;
}
