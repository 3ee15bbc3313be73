// Summary statistics over numeric arrays: the mean with the sample standard
// deviation (divisor n - 1) or the standard error of the mean. Both need at
// least two values.
#pragma once

#include <cmath>
#include <valarray>

namespace yarl {

template <typename T>
T StdDeviation(T& oStdDev, const std::valarray<T>& ikValues) {
  // Equal values have no spread; their rounded mean could otherwise leave a
  // tiny one.
  if ((ikValues == ikValues[0]).min()) {
    oStdDev = 0;
    return ikValues[0];
  }
  const T theCount = static_cast<T>(ikValues.size());
  const T theMean = ikValues.sum() / theCount;
  T theSumSq = 0;
  for (const T& theValue : ikValues) theSumSq += (theValue - theMean) * (theValue - theMean);
  oStdDev = std::pow(theSumSq / (theCount - 1), static_cast<T>(0.5));
  return theMean;
}

template <typename T>
T StdError(T& oStdError, const std::valarray<T>& ikValues) {
  T theStdDev = 0;
  const T theMean = StdDeviation(theStdDev, ikValues);
  oStdError = theStdDev / std::sqrt(static_cast<T>(ikValues.size()));
  return theMean;
}

}  // namespace yarl
