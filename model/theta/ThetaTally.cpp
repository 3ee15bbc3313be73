/*
 * Sums, saves, reads back and prints the counts behind theta's P value. Read parses the text that
 * Write makes, Add merges tallies that agree on the run, and ThetaPValueText turns a tally into
 * the ratio that both WriteThetaPValue and ThetaSummary show. The divisor is the whole run's
 * number of randomisations, so the pieces' counts must be added up before the text is asked for.
 */
#include "theta/ThetaTally.h"

#include <cmath>
#include <cstring>
#include <istream>
#include <ostream>
#include <sstream>

#include "data/ExactNumber.h"
#include "data/StatFormat.h"

bool ThetaTally::Add(const ThetaTally& iOther) {
  // Compared bit for bit, so that an observed theta that is not a number matches itself.
  if (iOther.mNumRandomizations != mNumRandomizations ||
      std::memcmp(&iOther.mObserved, &mObserved, sizeof(mObserved)) != 0) {
    return false;
  }
  mNumAsLarge += iOther.mNumAsLarge;
  return true;
}

void ThetaTally::Write(std::ostream& ioStream) const {
  ioStream << "randomizations " << mNumRandomizations << "\nobserved ";
  WriteExact(ioStream, mObserved);
  ioStream << "\nas-large " << mNumAsLarge << "\n";
}

bool ThetaTally::Read(std::istream& ioStream, ThetaTally& oTally) {
  // Filled locally, so oTally keeps its old value on each failing path.
  ThetaTally theTally;
  std::string theKey;
  if (!(ioStream >> theKey >> theTally.mNumRandomizations) || theKey != "randomizations" ||
      theTally.mNumRandomizations < 1) {
    return false;
  }
  if (!(ioStream >> theKey) || theKey != "observed" || !ReadExact(ioStream, theTally.mObserved)) return false;
  // The count cannot exceed the number of randomisations: 5 out of 4 is refused.
  if (!(ioStream >> theKey >> theTally.mNumAsLarge) || theKey != "as-large" ||
      theTally.mNumAsLarge > static_cast<unsigned long>(theTally.mNumRandomizations)) {
    return false;
  }
  // Passes over the newline that Write ends with; further text after it makes the read fail.
  ioStream >> std::ws;
  if (!ioStream.eof()) return false;
  oTally = theTally;
  return true;
}

std::string ThetaPValueText(const ThetaTally& iTally, const std::ostream& iFormat) {
  std::ostringstream theText;
  theText.copyfmt(iFormat);
  const auto theNum = static_cast<double>(iTally.mNumRandomizations);
  if (!std::isfinite(iTally.mObserved)) {
    WriteStat(theText, iTally.mObserved);
  } else if (iTally.mNumAsLarge == 0) {
    // With 0 of 1000 the text is "< " and 1/1000, the share a single replicate would have given,
    // rather than 0.
    theText << "< ";
    WriteStat(theText, 1.0 / theNum);
  } else {
    WriteStat(theText, static_cast<double>(iTally.mNumAsLarge) / theNum);
  }
  return theText.str();
}

void WriteThetaPValue(const ThetaTally& iTally, std::ostream& ioResults) {
  ioResults << std::endl << "P value:\t" << ThetaPValueText(iTally, ioResults) << std::endl;
}

StatSummary ThetaSummary(const ThetaTally& iTally, const std::ostream& iFormat, bool iWithPValue) {
  StatSummary theSummary;
  theSummary.mName = "theta";
  std::ostringstream theText;
  theText.copyfmt(iFormat);
  WriteStat(theText, iTally.mObserved);
  theSummary.mObserved = theText.str();
  if (iWithPValue) theSummary.mPValue = ThetaPValueText(iTally, iFormat);
  return theSummary;
}
