#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "Jobs.h"

namespace {

TEST(JobsTest, AtLeastOneCore) { EXPECT_GE(yarl::AvailableCores(), 1u); }

// Items are prepared and finished in item order on the calling thread, every
// item's work sees its own preparation and reaches its own finish, and no
// worker number is out of range.
TEST(JobsTest, ResultsComeInItemOrderForAnyNumberOfJobs) {
  struct Slot {
    std::size_t mPrepared = 0;
    std::size_t mItem = 0;
    std::vector<int> mPayload;
  };
  for (const unsigned int theJobs : {1u, 2u, 3u, 8u}) {
    for (const std::size_t theItems : {std::size_t{0}, std::size_t{1}, std::size_t{5}, std::size_t{200}}) {
      std::vector<std::size_t> thePrepared;
      std::vector<std::size_t> theFinished;
      std::atomic<bool> isWorkerInRange{true};
      std::atomic<bool> isPreparedSeen{true};
      yarl::RunInOrder<Slot>(
          theJobs, theItems,
          [&](std::size_t iItem, Slot& oSlot) {
            thePrepared.push_back(iItem);
            oSlot.mPrepared = iItem;
          },
          [&](unsigned int iWorker, std::size_t iItem, Slot& oSlot) {
            if (iWorker >= theJobs) isWorkerInRange = false;
            if (oSlot.mPrepared != iItem) isPreparedSeen = false;
            oSlot.mItem = iItem;
            oSlot.mPayload.assign(iItem % 7, static_cast<int>(iItem));
          },
          [&](std::size_t iItem, Slot& iSlot) {
            EXPECT_EQ(iSlot.mItem, iItem);
            EXPECT_EQ(iSlot.mPayload, std::vector<int>(iItem % 7, static_cast<int>(iItem)));
            theFinished.push_back(iItem);
          });
      std::vector<std::size_t> theExpected(theItems);
      for (std::size_t i = 0; i < theItems; ++i) theExpected[i] = i;
      EXPECT_EQ(thePrepared, theExpected) << theJobs << " jobs";
      EXPECT_EQ(theFinished, theExpected) << theJobs << " jobs";
      EXPECT_TRUE(isWorkerInRange);
      EXPECT_TRUE(isPreparedSeen);
    }
  }
}

// A failure in a preparation, a worker or a finish reaches the caller, after
// the items before it were finished, and the workers stop.
TEST(JobsTest, FailuresReachTheCaller) {
  struct Slot {};
  for (const unsigned int theJobs : {1u, 2u, 8u}) {
    for (const int theFailingStep : {0, 1, 2}) {
      std::size_t theNumFinished = 0;
      const auto theRun = [&] {
        yarl::RunInOrder<Slot>(
            theJobs, 100,
            [&](std::size_t iItem, Slot&) {
              if (theFailingStep == 0 && iItem == 40) throw std::runtime_error("prepare 40");
            },
            [&](unsigned int, std::size_t iItem, Slot&) {
              if (theFailingStep == 1 && iItem == 40) throw std::runtime_error("work 40");
            },
            [&](std::size_t iItem, Slot&) {
              if (theFailingStep == 2 && iItem == 40) throw std::runtime_error("finish 40");
              ++theNumFinished;
            });
      };
      EXPECT_THROW(theRun(), std::runtime_error);
      // Preparation runs ahead of the finishes.
      if (theFailingStep == 0) {
        EXPECT_LE(theNumFinished, 40u);
      } else {
        EXPECT_EQ(theNumFinished, 40u);
      }
    }
  }
}

}  // namespace
