#include <gtest/gtest.h>

#include <cmath>
#include <valarray>

#include "YarlNumerics.h"

namespace {

TEST(YarlNumericsTest, MeanWithSampleDeviationAndError) {
  const std::valarray<double> theValues = {1.0, 2.0, 3.0, 4.0};
  double theStdDev = -1.0;
  EXPECT_DOUBLE_EQ(yarl::StdDeviation(theStdDev, theValues), 2.5);
  EXPECT_DOUBLE_EQ(theStdDev, std::sqrt(5.0 / 3.0));  // divisor n - 1
  double theStdError = -1.0;
  EXPECT_DOUBLE_EQ(yarl::StdError(theStdError, theValues), 2.5);
  EXPECT_NEAR(theStdError, 0.645497, 1e-6);
}

TEST(YarlNumericsTest, EqualValuesHaveNoSpread) {
  // 2/3 is not exact in binary: a mean from the sum would leave a tiny spread.
  const std::valarray<double> theValues(2.0 / 3.0, 10);
  double theStdDev = -1.0;
  double theStdError = -1.0;
  EXPECT_EQ(yarl::StdDeviation(theStdDev, theValues), 2.0 / 3.0);
  EXPECT_EQ(yarl::StdError(theStdError, theValues), 2.0 / 3.0);
  EXPECT_EQ(theStdDev, 0.0);
  EXPECT_EQ(theStdError, 0.0);
}

}  // namespace
