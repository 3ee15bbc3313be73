/*
 * Cuts the table out of a result file's text by counting tabs: one pass finds the widest line
 * after the last separator, a second copies from there while the width stays the same. The lines
 * are views into the caller's text, and only the returned table is a copy.
 */
#include "runs/ResultTable.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

// The lines of iText without their line ends.
std::vector<std::string_view> LinesOf(std::string_view iText) {
  std::vector<std::string_view> theLines;
  while (!iText.empty()) {
    const std::size_t theEnd = iText.find('\n');
    theLines.push_back(iText.substr(0, theEnd));
    if (theEnd == std::string_view::npos) break;
    iText.remove_prefix(theEnd + 1);
  }
  return theLines;
}

std::size_t FieldCount(std::string_view iLine) {
  return static_cast<std::size_t>(std::count(iLine.begin(), iLine.end(), '\t')) + 1;
}

bool IsBlank(std::string_view iLine) { return iLine.find_first_not_of(" \t\r") == std::string_view::npos; }

}  // namespace

std::optional<std::string> ResultTableOf(std::string_view iText) {
  const std::vector<std::string_view> theLines = LinesOf(iText);
  const auto theSeparator = std::find(theLines.rbegin(), theLines.rend(), std::string_view("---"));
  if (theSeparator == theLines.rend()) return std::nullopt;
  // The distance from the reverse end is the index just past the separator: with "---" at index 2
  // of 5 lines it is 3.
  const std::size_t theStart = static_cast<std::size_t>(theLines.rend() - theSeparator);
  std::size_t theWidest = 1;
  std::size_t theHeader = theLines.size();
  for (std::size_t i = theStart; i < theLines.size(); ++i) {
    // The strict comparison keeps the first of equally wide lines, and starting at 1 means a
    // header needs at least one tab.
    if (!IsBlank(theLines[i]) && FieldCount(theLines[i]) > theWidest) {
      theWidest = FieldCount(theLines[i]);
      theHeader = i;
    }
  }
  if (theHeader == theLines.size()) return std::nullopt;
  std::string theTable;
  for (std::size_t i = theHeader; i < theLines.size(); ++i) {
    if (IsBlank(theLines[i])) continue;
    if (FieldCount(theLines[i]) != theWidest) break;
    theTable.append(theLines[i]).push_back('\n');
  }
  return theTable;
}
