/*
 * Exercises the world lock through the tagged Lock and Unlock of VisualObjectList and directly
 * through its worldLock. Time comes from a manual clock, so a tagged span has a known length, and
 * the shared TheThreadTimeStats is read before and after the locking so that the checks rest on
 * differences. Helper threads show what a thread other than the holder sees.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "core/CLock.h"
#include "core/ThreadTimeStats.h"
#include "platform/threads/Thread.h"
#include "platform/time/Clock.h"
#include "world/VisualObjectList.h"

namespace {

class WorldLockTest : public testing::Test {
 protected:
  WorldLockTest() { TheThreadTimeStats.Enable(); }
  ~WorldLockTest() override { TheThreadTimeStats.Disable(); }

  platform::ScopedManualClock clock_{1000};
  VisualObjectList list_;
};

TEST_F(WorldLockTest, TagZeroTouchesNoStatistics) {
  const uint32_t self = platform::CurrentThreadId();
  const std::string name = TheThreadTimeStats.ThreadName(self);
  const uint64_t hits = TheThreadTimeStats.SectionHits(self, 0);
  list_.Lock(0);
  list_.Unlock(0);
  EXPECT_EQ(TheThreadTimeStats.ThreadName(self), name);
  EXPECT_EQ(TheThreadTimeStats.SectionHits(self, 0), hits);
}

TEST_F(WorldLockTest, NestedTagsEachTimeTheirOwnSpanAndLeaveTheLockFree) {
  const uint32_t self = platform::CurrentThreadId();
  const uint64_t hits5 = TheThreadTimeStats.SectionHits(self, 5);
  const double before5 = TheThreadTimeStats.SectionSeconds(self, 5);
  const double before7 = TheThreadTimeStats.SectionSeconds(self, 7);
  list_.Lock(5);
  clock_->Advance(10);
  list_.Lock(7);
  clock_->Advance(20);
  list_.Unlock(7);
  clock_->Advance(30);
  list_.Unlock(5);
  // Tag 5 stays open across the nested tag, so it counts 10 + 20 + 30 = 60 ms, while tag 7 counts
  // just its own 20 ms.
  EXPECT_EQ(TheThreadTimeStats.SectionHits(self, 5), hits5 + 1);
  EXPECT_NEAR(TheThreadTimeStats.SectionSeconds(self, 7) - before7, 0.020, 1e-4);
  EXPECT_NEAR(TheThreadTimeStats.SectionSeconds(self, 5) - before5, 0.060, 1e-4);
  EXPECT_EQ(list_.worldLock.label, "VisualObjectList");

  // One Unlock too few above would leave this thread as holder, and the join would then hang
  // instead of reaching the check.
  bool taken = false;
  std::thread other([&] {
    list_.Lock(0);
    taken = true;
    list_.Unlock(0);
  });
  other.join();
  EXPECT_TRUE(taken);
}

TEST_F(WorldLockTest, TwoThreadsTakingTheTileMapLockFirstBothFinish) {
  CLock tileMapLock;
  int counter = 0;
  auto work = [&] {
    for (int i = 0; i < 10000; ++i) {
      tileMapLock.Lock();
      list_.Lock(0);
      // A plain int is enough because both locks are held here; a lost increment would leave the
      // total below 2 x 10000.
      ++counter;
      list_.Unlock(0);
      tileMapLock.Unlock();
    }
  };
  std::thread a(work), b(work);
  a.join();
  b.join();
  EXPECT_EQ(counter, 20000);
}

TEST_F(WorldLockTest, OnlyItsHolderSeesItHeldUntilItLeavesAsOftenAsItEntered) {
  WorldLock& lock = list_.worldLock;
  // Starts as true so that the later false can come only from the other thread's answer.
  bool seenByOther = true;
  auto lookFromAnotherThread = [&] {
    std::thread other([&] { seenByOther = lock.HeldByCurrentThread(); });
    other.join();
  };
  EXPECT_FALSE(lock.HeldByCurrentThread());
  lock.Lock(0);
  // The holder enters a second time, so two Unlocks are needed before the lock is free.
  ASSERT_TRUE(lock.TryLock());
  lookFromAnotherThread();
  EXPECT_FALSE(seenByOther);
  lock.Unlock(0);
  EXPECT_TRUE(lock.HeldByCurrentThread());
  lock.Unlock(0);
  EXPECT_FALSE(lock.HeldByCurrentThread());
  // Taken by the other thread, it is not this one's.
  std::thread other([&] {
    lock.Lock(0);
    seenByOther = lock.HeldByCurrentThread();
    lock.Unlock(0);
  });
  other.join();
  EXPECT_TRUE(seenByOther);
  EXPECT_FALSE(lock.HeldByCurrentThread());
}

}  // namespace
