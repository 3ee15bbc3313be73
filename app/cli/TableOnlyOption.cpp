/*
 * Adds the flag to a command and, once a run has written its files, cuts the eligible ones down to
 * their tables. The run's overload filters files by kind and passes their names to the other,
 * which reads each file whole, has the table extracted and writes it back under the same name. It
 * therefore needs finished files on disk.
 */
#include "cli/TableOnlyOption.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <fstream>
#include <string_view>
#include <iterator>
#include <optional>

#include "Error.h"
#include "runs/OutputFiles.h"
#include "runs/ResultTable.h"

namespace {

// The kinds of result file that are one table after their settings.
constexpr std::array<std::string_view, 6> kTableKinds = {"stats", "pairs", "plot", "summary", "windows", "samples"};

}  // namespace

void AddTableOnlyOption(CLI::App& ioCommand, bool& oIsTableOnly) {
  ioCommand.add_flag("--table-only", oIsTableOnly,
                     "Write each result file as its table alone: the header row and the rows, tab-separated, "
                     "without the settings block");
}

void KeepTablesOnly(const std::vector<std::string>& iNames) {
  for (const std::string& theName : iNames) {
    std::ifstream theFile(theName, std::ios::binary);
    const std::string theText{std::istreambuf_iterator<char>(theFile), std::istreambuf_iterator<char>()};
    if (theFile.bad() || !theFile.is_open()) {
      const std::string theMsg = "could not read the results file " + theName;
      throw yarl::FileIOError(theMsg.c_str(), theName.c_str());
    }
    const std::optional<std::string> theTable = ResultTableOf(theText);
    // No table found means the file stays untouched and the loop goes on.
    if (!theTable) continue;
    // The table is written beside the file and takes its name once whole.
    ResultFiles theTableFile("", true);
    theTableFile.Open(theName) << *theTable;
    // Each file is committed on its own, so an error at a later name leaves the earlier files
    // already cut.
    theTableFile.Commit();
  }
}

void KeepTablesOnly(const RunResult& iResult) {
  std::vector<std::string> theNames;
  for (const auto& [theKind, theName] : iResult.mFiles) {
    if (std::find(kTableKinds.begin(), kTableKinds.end(), theKind) != kTableKinds.end()) theNames.push_back(theName);
  }
  KeepTablesOnly(theNames);
}
