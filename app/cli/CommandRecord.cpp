/*
 * Builds the three lines that tie a result file to its run: the program's version, the command and
 * the seed. The words of the command go through shell quoting, so the line can be pasted back even
 * when a path holds spaces.
 */
#include "cli/CommandRecord.h"

#include <CLI/CLI.hpp>

#include "cli/PieceOptions.h"
#include "session/TessarinApp.h"

namespace {

// A word as a shell takes it back: quoted when it holds anything but
// letters, digits and the harmless punctuation of paths and numbers.
std::string ShellWord(const std::string& iWord) {
  // An empty word is not plain: it is written as '' and so keeps its place among the arguments.
  const bool isPlain = !iWord.empty() && iWord.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                                 "0123456789_-+=.,/:@%") == std::string::npos;
  if (isPlain) return iWord;
  std::string theQuoted = "'";
  // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
  // quote and opens it again: it's becomes 'it'\''s'.
  for (const char c : iWord) theQuoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return theQuoted + "'";
}

}  // namespace

RunRecord MakeRunRecord(const CLI::App& iCommand, const DatasetOptions& iOptions, const RunContext& iContext) {
  RunRecord theRecord;
  theRecord.mIsCompact = true;
  theRecord.mLines.push_back(std::string("Program: tessarin ") + kTessarinVersion);
  std::string theCommand = "Command: tessarin " + iCommand.get_name() + " " + ShellWord(iOptions.mDataPath);
  for (const std::string& theWord : ResultSettingWords(iCommand)) theCommand += " " + ShellWord(theWord);
  theRecord.mLines.push_back(theCommand);
  if (!iContext.mSeed) {
    theRecord.mLines.emplace_back("Seed: none (the run draws no random numbers)");
  } else if (iOptions.mSeed == 0) {
    // The option is 0 but the context has a seed, so the seed was drawn.
    theRecord.mLines.push_back("Seed: " + std::to_string(*iContext.mSeed) + " (drawn; --seed " +
                               std::to_string(*iContext.mSeed) + " repeats the run)");
  } else {
    theRecord.mLines.push_back("Seed: " + std::to_string(*iContext.mSeed));
  }
  return theRecord;
}
