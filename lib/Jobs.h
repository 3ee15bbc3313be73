// Jobs: how many threads a computation may use by default, and a runner of
// numbered work items over several threads whose results are taken in item
// order, so that what they produce never depends on the number of threads.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace yarl {

// The number of processors this process may run on (its affinity mask); 1
// when that cannot be told.
unsigned int AvailableCores();

// Runs the items 0 .. iNumItems - 1 in three steps. iPrepare(item, slot)
// runs on the calling thread, item after item in order (for what must be done
// in sequence, such as drawing random numbers); iWork(worker, item, slot)
// runs on one of iNumJobs threads (worker is 0 .. iNumJobs - 1, each
// worker's calls one at a time, so per-worker scratch needs no lock);
// iFinish(item, slot) runs on the calling thread, item after item in order.
// A slot carries an item from step to step; at most 2 * iNumJobs + 2 items
// are in flight, their slots reused. With one job, all three run on the
// calling thread, one item after the other. A failure in any step is thrown
// on the calling thread once every worker has stopped.
template <typename Slot, typename Prepare, typename Work, typename Finish>
void RunInOrder(unsigned int iNumJobs, std::size_t iNumItems, Prepare iPrepare, Work iWork, Finish iFinish) {
  if (iNumJobs <= 1 || iNumItems <= 1) {
    Slot theSlot{};
    for (std::size_t i = 0; i < iNumItems; ++i) {
      iPrepare(i, theSlot);
      iWork(0u, i, theSlot);
      iFinish(i, theSlot);
    }
    return;
  }
  const std::size_t theWindow = 2 * std::size_t{iNumJobs} + 2;
  std::vector<Slot> theSlots(theWindow);
  std::vector<char> isDone(theWindow, 0);
  std::vector<std::exception_ptr> theFailures(theWindow);
  std::mutex theMutex;
  std::condition_variable theWorkReady;  // an item may be taken, or the run stops
  std::condition_variable theItemDone;   // an item's work ended
  std::size_t theNextToTake = 0;         // the next item a worker takes
  std::size_t theNextToPrepare = 0;      // items before it are prepared
  bool isStopping = false;

  const auto theWorker = [&](unsigned int iWorker) {
    std::unique_lock theLock(theMutex);
    for (;;) {
      theWorkReady.wait(theLock, [&] {
        return isStopping || theNextToTake < theNextToPrepare;
      });
      if (isStopping) return;
      const std::size_t theItem = theNextToTake++;
      Slot& theSlot = theSlots[theItem % theWindow];
      theLock.unlock();
      std::exception_ptr theFailure;
      try {
        iWork(iWorker, theItem, theSlot);
      } catch (...) {
        theFailure = std::current_exception();
      }
      theLock.lock();
      theFailures[theItem % theWindow] = theFailure;
      isDone[theItem % theWindow] = 1;
      theItemDone.notify_all();
    }
  };

  std::exception_ptr theFailure;
  {
    std::vector<std::jthread> theThreads;
    // Stops and joins the workers however the loop below is left.
    struct Stopper {
      std::mutex& mMutex;
      bool& mIsStopping;
      std::condition_variable& mWorkReady;
      ~Stopper() {
        {
          std::lock_guard theGuard(mMutex);
          mIsStopping = true;
        }
        mWorkReady.notify_all();
      }
    };
    try {
      const Stopper theStopper{theMutex, isStopping, theWorkReady};
      for (unsigned int w = 0; w < iNumJobs; ++w) theThreads.emplace_back(theWorker, w);
      for (std::size_t i = 0; i < iNumItems; ++i) {
        // The slots of the items before i + theWindow are free: their earlier items are finished.
        for (std::size_t p = theNextToPrepare; p < iNumItems && p < i + theWindow; ++p) {
          iPrepare(p, theSlots[p % theWindow]);
          {
            std::lock_guard theGuard(theMutex);
            theNextToPrepare = p + 1;
          }
          theWorkReady.notify_one();
        }
        const std::size_t theIndex = i % theWindow;
        {
          std::unique_lock theLock(theMutex);
          theItemDone.wait(theLock, [&] { return isDone[theIndex] != 0; });
          isDone[theIndex] = 0;
          if (theFailures[theIndex]) std::rethrow_exception(theFailures[theIndex]);
        }
        iFinish(i, theSlots[theIndex]);
      }
    } catch (...) {
      theFailure = std::current_exception();
    }
  }  // the stopper has told the workers to stop; the threads join here
  if (theFailure) std::rethrow_exception(theFailure);
}

}  // namespace yarl
