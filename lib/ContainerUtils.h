// Generic range helpers shared by the string functions and the analyses.
#pragma once

namespace yarl {

// True when a linear search of [iStart, iStop) finds an element equal to iTerm.
template <typename T, typename Iter>
bool isMemberOf(const T& iTerm, Iter iStart, Iter iStop) {
  for (; iStart != iStop; ++iStart) {
    if (*iStart == iTerm) return true;
  }
  return false;
}

// True when every element of the first range occurs in the second; an empty
// first range gives true.
template <typename Iter1, typename Iter2>
bool isSubsetOf(Iter1 iStartTerms, Iter1 iStopTerms, Iter2 iStartTarget, Iter2 iStopTarget) {
  for (; iStartTerms != iStopTerms; ++iStartTerms) {
    if (!isMemberOf(*iStartTerms, iStartTarget, iStopTarget)) return false;
  }
  return true;
}

}  // namespace yarl
