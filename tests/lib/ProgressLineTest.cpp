#include <gtest/gtest.h>

#include <sstream>

#include "ProgressLine.h"

namespace {

// A clock the test moves by hand.
struct FakeClock {
  double mNow = 100.0;
  yarl::ProgressLine::Clock Get() {
    return [this] { return mNow; };
  }
};

TEST(ProgressLineTest, RewritesOneLineWithRateAndTimeLeft) {
  FakeClock theClock;
  std::ostringstream theOut;
  {
    yarl::ProgressLine theLine(theOut, "randomizations", theClock.Get());
    theClock.mNow += 10.0;
    theLine.Update(250, 1000);  // 25 a second, 750 left: 30 s
    EXPECT_EQ(theOut.str(), "\r250 of 1000 randomizations, 25.0/s, 0:30 left    ");
    theClock.mNow += 0.01;
    theLine.Update(251, 1000);  // too soon to write again
    EXPECT_EQ(theOut.str().find("251"), std::string::npos);
    theClock.mNow = 100.0 + 4000.0;
    theLine.Update(500, 1000);  // 1/8 a second, 500 left: 4000 s
    EXPECT_NE(theOut.str().find("\r500 of 1000 randomizations, 0.1/s, 1:06:40 left"), std::string::npos);
  }
  EXPECT_EQ(theOut.str().back(), '\n');  // the line is ended when it goes
}

TEST(ProgressLineTest, TheLastStepIsAlwaysShownAndNothingShownLeavesNoLine) {
  FakeClock theClock;
  std::ostringstream theOut;
  {
    yarl::ProgressLine theLine(theOut, "samplings", theClock.Get());
    theLine.Update(1, 2);
    theLine.Update(2, 2);
  }
  EXPECT_NE(theOut.str().find("\r2 of 2 samplings"), std::string::npos);
  std::ostringstream theSilent;
  { yarl::ProgressLine theUnused(theSilent, "samplings", theClock.Get()); }
  EXPECT_TRUE(theSilent.str().empty());
}

}  // namespace
