// ProgressLine: shows how far a long computation has got on one console
// line, rewritten in place: steps done of the total, the rate, and the time
// left. Meant for a terminal; the owner decides whether to show it at all.
#pragma once

#include <chrono>
#include <functional>
#include <iosfwd>
#include <string>

#include "Progress.h"

namespace yarl {

class ProgressLine : public ProgressObserver {
 public:
  using Clock = std::function<double()>;  // seconds from any fixed start

  // iWhat names the steps ("randomizations"). The clock is the steady
  // clock unless a test gives its own.
  ProgressLine(std::ostream& ioOut, std::string iWhat, Clock iClock = {});
  // Ends the line, if one was shown.
  ~ProgressLine() override;
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void Update(long iDone, long iTotal) override;

 private:
  std::ostream& mOut;
  std::string mWhat;
  Clock mClock;
  double mStart = 0.0;         // the clock when the line was made
  double mLastShown = -1.0;    // the clock when the line was last written; < 0 before
  bool mIsShown = false;       // something was written, so the line must be ended
};

}  // namespace yarl
