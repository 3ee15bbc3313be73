// Test helper: builds a model from the text of a data file, read through
// TessarinModel::ParseInput from a string stream. A ParseError of the parser
// passes through to the caller.
#pragma once

#include <memory>
#include <ostream>
#include <sstream>
#include <string>

#include "TessarinModel.h"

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
inline std::unique_ptr<TessarinModel> LoadModel(const std::string& iText) {
  return LoadModel(iText, DiscardStream());
}
