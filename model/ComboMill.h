// ComboMill: walks through every subset of a sequence of elements in
// base-two counting order (element 0 is the lowest bit), starting from the
// empty subset and ending with the full set.
#pragma once

#include <cstddef>
#include <vector>

template <typename Container = std::vector<unsigned int>>
class ComboMill {
 public:
  using Iter = typename Container::const_iterator;

  explicit ComboMill(unsigned int iRangeSize) { InitRange(0, iRangeSize - 1); }

  void InitRange(unsigned int iRangeStart, unsigned int iRangeStop) {
    for (unsigned int i = iRangeStart; i <= iRangeStop; ++i) mRange.push_back(i);
    Init(mRange.cbegin(), mRange.cend());
  }

  void Init(Iter iStartIter, Iter iStopIter) {
    mSeqStart = iStartIter;
    mSeqStop = iStopIter;
    for (Iter it = iStartIter; it != iStopIter; ++it) mMembership.push_back(false);
  }

  void SetMembership(bool iIsMember) {
    for (std::size_t i = 0; i < mMembership.size(); ++i) mMembership[i] = iIsMember;
  }

  void First() { SetMembership(false); }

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

  // Writes the elements whose flag equals iState to iStartOut onwards;
  // oStopOut ends one past the last element written.
  template <typename OutIter>
  void Get(OutIter iStartOut, OutIter& oStopOut, bool iState) const {
    std::size_t i = 0;
    for (Iter it = mSeqStart; it != mSeqStop; ++it, ++i) {
      if (mMembership[i] == iState) *iStartOut++ = *it;
    }
    oStopOut = iStartOut;
  }

  template <typename OutIter>
  void GetCurrent(OutIter iStartOut, OutIter& oStopOut) const { Get(iStartOut, oStopOut, true); }

  template <typename OutIter>
  void GetComplement(OutIter iStartOut, OutIter& oStopOut) const { Get(iStartOut, oStopOut, false); }

 private:
  std::vector<bool> mMembership;  // one flag per element: in the current subset
  Iter mSeqStart;                 // first element of the sequence
  Iter mSeqStop;                  // one past the last element
  Container mRange;               // the elements, filled by InitRange
};
