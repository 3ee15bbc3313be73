/*
 * Turns the text of a population map into a new row order for a dataset and rebuilds the imported
 * data in that order. ParsePopMap yields the entries, GroupByPopMap matches them to sample names
 * and produces row indices, and RegroupImport copies table lines and isolate names by those
 * indices. The names given to GroupByPopMap must therefore stand in the row order of the data
 * later regrouped. Faults in the map, or between map and data, end in a yarl::ParseError.
 */
#include "formats/PopMap.h"

#include <map>
#include <set>

#include "Error.h"
#include "formats/FormatReading.h"

namespace {

[[noreturn]] void FailAt(long iLine, const std::string& iWhat) {
  const std::string theMessage = "population map, line " + std::to_string(iLine) + ": " + iWhat;
  throw yarl::ParseError(iLine, theMessage.c_str());
}

[[noreturn]] void Fail(const std::string& iWhat) {
  const std::string theMessage = "population map: " + iWhat;
  throw yarl::ParseError(theMessage.c_str(), "");
}

}  // namespace

std::vector<PopMapEntry> ParsePopMap(std::string_view iText) {
  std::vector<PopMapEntry> theEntries;
  std::map<std::string, long, std::less<>> theLineOf;
  for (const NumberedLine& theLine : SplitLines(iText)) {
    const std::string_view theText = TrimSpace(theLine.mText);
    if (theText.empty() || theText.front() == '#') continue;
    const std::vector<std::string_view> theWords = SplitWords(theText);
    if (theWords.size() > 2) {
      // For "s1 North Sea" the count is 2 and the suggested spelling is North_Sea.
      FailAt(theLine.mNumber, "sample " + Quoted(theWords[0]) + " has " + std::to_string(theWords.size() - 1) +
                                  " words after it where one population name belongs: a name holds no spaces "
                                  "(write e.g. " + std::string(theWords[1]) + "_" + std::string(theWords[2]) + ")");
    }
    if (theWords.size() != 2) FailAt(theLine.mNumber, "expected a sample name and a population name");
    // On a repeated sample try_emplace keeps the first line number, which the message then quotes.
    const auto [theEntry, isNew] = theLineOf.try_emplace(std::string(theWords[0]), theLine.mNumber);
    if (!isNew) {
      FailAt(theLine.mNumber,
             "sample " + Quoted(theWords[0]) + " is listed already on line " + std::to_string(theEntry->second));
    }
    theEntries.push_back({std::string(theWords[0]), std::string(theWords[1])});
  }
  if (theEntries.empty()) Fail("the map names no sample");
  return theEntries;
}

PopMapGrouping GroupByPopMap(const std::vector<PopMapEntry>& iEntries, const std::vector<std::string>& iSampleNames) {
  std::map<std::string_view, std::size_t> theRowOf;
  std::set<std::string_view> theShared;
  for (std::size_t i = 0; i < iSampleNames.size(); ++i) {
    // A repeated name keeps its first row and is only noted here; it becomes an error once the map
    // names it.
    if (!theRowOf.try_emplace(iSampleNames[i], i).second) theShared.insert(iSampleNames[i]);
  }
  // Each row's population index in map order; rows the map leaves out have none.
  std::vector<std::size_t> thePopOfRow(iSampleNames.size(), iEntries.size());
  std::map<std::string_view, std::size_t> thePopIndex;
  PopMapGrouping theGrouping;
  for (const PopMapEntry& theEntry : iEntries) {
    const auto theRow = theRowOf.find(theEntry.mSample);
    if (theRow == theRowOf.end()) Fail("sample " + Quoted(theEntry.mSample) + " is not in the data");
    if (theShared.count(theEntry.mSample) != 0) {
      Fail("the data have more than one sample named " + Quoted(theEntry.mSample));
    }
    // A new population takes the current length of mPopNames as its index, so the push below must
    // follow at once to keep both in step.
    const auto [thePop, isNew] = thePopIndex.try_emplace(theEntry.mPopulation, theGrouping.mPopNames.size());
    if (isNew) theGrouping.mPopNames.push_back(theEntry.mPopulation);
    thePopOfRow[theRow->second] = thePop->second;
  }
  theGrouping.mPopSizes.assign(theGrouping.mPopNames.size(), 0);
  // Going population by population keeps each one's rows together: populations 1, 0, 1 for rows 0
  // to 2 give mRows 1, 0, 2 and sizes 1, 2. A row left out holds iEntries.size(), which no p
  // reaches, since there are at most as many populations as entries.
  for (std::size_t p = 0; p < theGrouping.mPopNames.size(); ++p) {
    for (std::size_t i = 0; i < iSampleNames.size(); ++i) {
      if (thePopOfRow[i] != p) continue;
      theGrouping.mRows.push_back(i);
      ++theGrouping.mPopSizes[p];
    }
  }
  theGrouping.mNumLeftOut = iSampleNames.size() - theGrouping.mRows.size();
  return theGrouping;
}

ImportedData RegroupImport(const ImportedData& iData, const PopMapGrouping& iGrouping) {
  std::vector<std::string_view> theLines;
  for (const NumberedLine& theLine : SplitLines(iData.mTable)) theLines.push_back(theLine.mText);
  ImportedData theData;
  theData.mFormat = iData.mFormat;
  for (std::size_t k = 0; k < iGrouping.mRows.size(); ++k) {
    const std::size_t theRow = iGrouping.mRows[k];
    theData.mTable.append(theLines[theRow]).append("\n");
    theData.mIsolateNames.push_back(iData.mIsolateNames[theRow]);
    // Leaving out a row before a kept one also counts as reordering: rows 0, 2 set the flag, rows
    // 0, 1 of three do not.
    if (theRow != k) theData.mIsReordered = true;
  }
  theData.mPopSizes = iGrouping.mPopSizes;
  theData.mPopNames = iGrouping.mPopNames;
  return theData;
}
