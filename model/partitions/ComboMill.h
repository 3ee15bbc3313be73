// ComboMill: walks through every subset of a sequence of elements in
// base-two counting order (element 0 is the lowest bit), starting from the
// empty subset and ending with the full set.
#pragma once

#include <climits>
#include <cstddef>
#include <vector>

#include "Assert.h"

template <typename Container = std::vector<unsigned int>>
class ComboMill {
 public:
  using Iter = typename Container::const_iterator;

  // A mill over the values 0 .. iRangeSize - 1; iRangeSize is at least 1.
  explicit ComboMill(unsigned int iRangeSize) {
    YARL_ASSERT(iRangeSize >= 1);
    InitRange(0, iRangeSize - 1);
  }

  // The mill keeps positions into its own container: a copy would point into
  // the original, so it can be neither copied nor moved.
  ComboMill(const ComboMill&) = delete;
  ComboMill& operator=(const ComboMill&) = delete;

  // Appends iRangeStart .. iRangeStop (both included) and combines them all.
  void InitRange(unsigned int iRangeStart, unsigned int iRangeStop) {
    YARL_ASSERT(iRangeStop < UINT_MAX);
    for (unsigned int i = iRangeStart; i <= iRangeStop; ++i) mRange.push_back(i);
    Init(mRange.cbegin(), mRange.cend());
  }

  // Combines the elements of [iStartIter, iStopIter), starting from the empty subset.
  void Init(Iter iStartIter, Iter iStopIter) {
    mSeqStart = iStartIter;
    mSeqStop = iStopIter;
    mMembership.clear();
    for (Iter it = iStartIter; it != iStopIter; ++it) mMembership.push_back(false);
  }

  void SetMembership(bool iIsMember) {
    for (std::size_t i = 0; i < mMembership.size(); ++i) mMembership[i] = iIsMember;
  }

  void First() { SetMembership(false); }

  // Base-two increment of the flags; the full set wraps round to the empty one.
  void Next() {
    for (std::size_t i = 0; i < mMembership.size(); ++i) {
      if (!mMembership[i]) {
        mMembership[i] = true;
        return;
      }
      mMembership[i] = false;
    }
  }

  bool IsLast() const {
    for (std::size_t i = 0; i < mMembership.size(); ++i) {
      if (!mMembership[i]) return false;
    }
    return true;
  }

  unsigned int Size() const {
    unsigned int theCount = 0;
    for (std::size_t i = 0; i < mMembership.size(); ++i) theCount += mMembership[i] ? 1u : 0u;
    return theCount;
  }

  // Writes the elements whose flag equals iState, in sequence order, to
  // iStartOut onwards (which must have room for them); oStopOut ends one past
  // the last element written.
  template <typename OutIter>
  void Get(OutIter iStartOut, OutIter& oStopOut, bool iState) const {
    std::size_t i = 0;
    for (Iter it = mSeqStart; it != mSeqStop; ++it, ++i) {
      if (mMembership[i] == iState) *iStartOut++ = *it;
    }
    oStopOut = iStartOut;
  }

  template <typename OutIter>
  void GetCurrent(OutIter iStartOut, OutIter& oStopOut) const {
    Get(iStartOut, oStopOut, true);
  }

  template <typename OutIter>
  void GetComplement(OutIter iStartOut, OutIter& oStopOut) const {
    Get(iStartOut, oStopOut, false);
  }

 private:
  std::vector<bool> mMembership;  // one flag per element of the sequence: in the current subset
  Iter mSeqStart;                 // first element of the sequence
  Iter mSeqStop;                  // one past the last element
  Container mRange;               // the elements, filled by InitRange; the sequence points into it
};
