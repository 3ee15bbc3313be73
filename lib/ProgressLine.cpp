/*
 * Writes progress as a single console line that later updates overwrite. The constructor records
 * the start time, Update works out the rate and the time left from it, and the destructor ends the
 * line if anything was written.
 */
#include "ProgressLine.h"

#include <cmath>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <utility>

namespace yarl {

namespace {

// Rewriting the line more often than this would only slow the work.
constexpr double kSecondsBetweenLines = 0.1;

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// "1:05" or "1:02:05".
std::string FormatDuration(double iSeconds) {
  // Rounding before splitting carries into the minutes: 59.7 seconds gives 1:00, not 0:60.
  const long theTotal = std::lround(iSeconds);
  const long theHours = theTotal / 3600;
  const long theMinutes = (theTotal / 60) % 60;
  std::ostringstream theText;
  theText << std::setfill('0');
  if (theHours > 0) {
    theText << theHours << ":" << std::setw(2) << theMinutes;
  } else {
    theText << theMinutes;
  }
  theText << ":" << std::setw(2) << theTotal % 60;
  return theText.str();
}

}  // namespace

ProgressLine::ProgressLine(std::ostream& ioOut, std::string iWhat, Clock iClock)
    : mOut(ioOut), mWhat(std::move(iWhat)), mClock(iClock ? std::move(iClock) : Clock(SteadySeconds)) {
  mStart = mClock();
}

ProgressLine::~ProgressLine() {
  if (mIsShown) mOut << std::endl;
}

void ProgressLine::Update(long iDone, long iTotal) {
  const double theNow = mClock();
  const bool isLast = iDone >= iTotal;
  // The last step ignores the time limit, so the line finishes on the full count.
  if (!isLast && mLastShown >= 0.0 && theNow - mLastShown < kSecondsBetweenLines) return;
  mLastShown = theNow;

  const double theElapsed = theNow - mStart;
  std::ostringstream theLine;
  theLine << "\r" << iDone << " of " << iTotal << " " << mWhat;
  // The time left divides by the rate, so both must be above zero. 50 of 200 steps after 10
  // seconds give 5.0/s and 0:30 left.
  if (theElapsed > 0.0 && iDone > 0) {
    const double theRate = static_cast<double>(iDone) / theElapsed;
    theLine << ", " << std::fixed << std::setprecision(1) << theRate << "/s, "
            << FormatDuration(static_cast<double>(iTotal - iDone) / theRate) << " left";
  }
  // Spaces wipe the end of a longer line written before.
  theLine << "    ";
  mOut << theLine.str() << std::flush;
  mIsShown = true;
}

}  // namespace yarl
