// The progress observer of a run started from R: it lets the user stop the
// run with an interrupt between replicates, and shows the project's progress
// line on R's console when asked. An interrupt is checked only on the thread
// that called into the package (R's own thread); the runs tell their
// observer from that thread, after each replicate.
#pragma once

#include <optional>
#include <string>
#include <thread>

#include "ProgressLine.h"

#include <Rcpp.h>

class RProgress : public yarl::ProgressObserver {
 public:
  RProgress(bool iIsShown, const std::string& iWhat) : mThread(std::this_thread::get_id()) {
    if (iIsShown) mLine.emplace(Rcpp::Rcerr, iWhat);
  }

  void Update(long iDone, long iTotal) override {
    if (std::this_thread::get_id() != mThread) return;
    // Throws, to be turned into R's interrupt where the call entered C++.
    Rcpp::checkUserInterrupt();
    if (mLine) mLine->Update(iDone, iTotal);
  }

 private:
  std::thread::id mThread;
  std::optional<yarl::ProgressLine> mLine;
};
