/*
 * Builds the nesting of isolates for an AMOVA, either from the data's own populations and regions
 * or from a whitespace-separated strata file. Names become numbers in order of first appearance,
 * so that no number below the count is left unused. The strata reader first collects the lines by
 * isolate name and then walks the isolates in the caller's order, which makes the design follow
 * the matrix rows and not the file.
 */
#include "distance/AmovaStrata.h"

#include <istream>
#include <map>
#include <sstream>

#include "Error.h"
#include "data/Partition.h"

namespace {

std::vector<std::string> Words(const std::string& iLine) {
  std::istringstream theStream(iLine);
  std::vector<std::string> theWords;
  std::string theWord;
  while (theStream >> theWord) theWords.push_back(theWord);
  return theWords;
}

[[noreturn]] void Fail(const std::string& iWhat) { throw yarl::Error(("Strata file: " + iWhat).c_str()); }

// A number per distinct name, in the order of first appearance.
int NumberOf(std::map<std::string, int>& ioNumbers, const std::string& iName) {
  // The size before insertion is the next free number, and emplace leaves a known name untouched:
  // "north", "south", "north" gives 0, 1, 0.
  return ioNumbers.emplace(iName, static_cast<int>(ioNumbers.size())).first->second;
}

}  // namespace

AmovaDesign DesignFromPopulations(const Partition& iPops) {
  AmovaDesign theDesign;
  for (int p = 0; p < iPops.GetNumParts(); ++p) {
    int theFirst = 0;
    int theLast = 0;
    iPops.GetBounds(p, theFirst, theLast);
    // Both bounds are inclusive: a part from row 3 to row 5 adds 5 - 3 + 1 = 3 entries. Appending
    // part by part needs the parts to follow the row order.
    theDesign.mPopOfIsolate.insert(theDesign.mPopOfIsolate.end(), static_cast<std::size_t>(theLast - theFirst + 1), p);
  }
  return theDesign;
}

AmovaDesign DesignFromRegions(const Partition& iPops, const std::vector<std::string>& iRegionOfPop) {
  AmovaDesign theDesign = DesignFromPopulations(iPops);
  std::map<std::string, int> theNumbers;
  std::vector<int> theRegions;
  for (const std::string& theRegion : iRegionOfPop) theRegions.push_back(NumberOf(theNumbers, theRegion));
  // The region list stays empty otherwise, which is how a design says it has one level.
  if (theNumbers.size() >= 2) theDesign.mRegionOfPop = theRegions;
  return theDesign;
}

AmovaDesign DesignFromStrata(std::istream& iStrata, const std::vector<std::string>& iIsolateNames, std::string* oNote,
                             std::vector<std::string>* oPopNames) {
  std::string theLine;
  std::vector<std::string> theLevels;
  long theLineNumber = 0;
  // Blank lines before the header are skipped but counted, so that messages name the line as an
  // editor shows it.
  while (theLevels.empty() && std::getline(iStrata, theLine)) {
    ++theLineNumber;
    theLevels = Words(theLine);
  }
  if (theLevels.size() < 2 || theLevels.size() > 3) {
    Fail("the header line names the isolate column, then one or two levels from the highest, e.g. 'isolate region "
         "population'");
  }
  std::map<std::string, std::vector<std::string>> theValues;  // isolate name -> level values
  while (std::getline(iStrata, theLine)) {
    ++theLineNumber;
    std::vector<std::string> theWords = Words(theLine);
    if (theWords.empty()) continue;
    if (theWords.size() != theLevels.size()) {
      Fail("line " + std::to_string(theLineNumber) + " has " + std::to_string(theWords.size()) + " values, but the header names " +
           std::to_string(theLevels.size()));
    }
    const std::string theName = theWords.front();
    // With the name gone, front() is the highest level and back() the population; with one level
    // they are the same value.
    theWords.erase(theWords.begin());
    if (!theValues.emplace(theName, theWords).second) {
      Fail("line " + std::to_string(theLineNumber) + " lists the isolate '" + theName + "' a second time");
    }
  }
  const bool isNested = theLevels.size() == 3;
  AmovaDesign theDesign;
  std::map<std::string, int> thePopNumbers;
  std::map<std::string, int> theRegionNumbers;
  std::map<std::string, std::string> theRegionOfPop;
  for (const std::string& theIsolate : iIsolateNames) {
    const auto theEntry = theValues.find(theIsolate);
    if (theEntry == theValues.end()) Fail("the isolate '" + theIsolate + "' is not listed");
    const std::string& thePop = theEntry->second.back();
    const std::size_t theNumKnown = thePopNumbers.size();
    theDesign.mPopOfIsolate.push_back(NumberOf(thePopNumbers, thePop));
    // The map grows just when a population is new, so names are appended in the order of their
    // numbers. The list is not cleared here, so the caller should pass an empty one.
    if (thePopNumbers.size() > theNumKnown && oPopNames != nullptr) oPopNames->push_back(thePop);
    if (!isNested) continue;
    const std::string& theRegion = theEntry->second.front();
    const auto [theKnown, isNew] = theRegionOfPop.emplace(thePop, theRegion);
    if (!isNew && theKnown->second != theRegion) {
      Fail("the " + theLevels[2] + " '" + thePop + "' lies in two " + theLevels[1] + "s, '" + theKnown->second +
           "' and '" + theRegion + "': the levels must nest");
    }
    // Done at the population's first isolate, the same moment it got its number, which keeps the
    // entry at that number's index.
    if (isNew) theDesign.mRegionOfPop.push_back(NumberOf(theRegionNumbers, theRegion));
  }
  if (oNote != nullptr) *oNote = isNested ? theLevels[1] + " > " + theLevels[2] : theLevels[1];
  return theDesign;
}
