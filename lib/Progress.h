// ProgressObserver: told how far a long computation has got, so that a front
// end can show progress in its own way. Computations call Update from the
// thread that writes their results, in order, with iDone from 1 to iTotal.
#pragma once

namespace yarl {

class ProgressObserver {
 public:
  virtual ~ProgressObserver() = default;
  virtual void Update(long iDone, long iTotal) = 0;
};

}  // namespace yarl
