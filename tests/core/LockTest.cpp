#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "core/CAutoLock.h"
#include "core/CLock.h"

namespace {

TEST(CAutoLock, LeftByAnExceptionFreesTheLockOnceAndABlockedThreadProceeds) {
  CLock lock;
  std::atomic<bool> started{false}, entered{false};
  std::thread other;
  try {
    CAutoLock outer(lock);
    {
      CAutoLock inner(lock);  // nested on one thread: no deadlock
    }
    other = std::thread([&] {
      started = true;
      CAutoLock guard(lock);
      entered = true;
    });
    while (!started) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(entered) << "the outer guard still holds the lock";
    throw std::runtime_error("leave the scope");
  } catch (const std::runtime_error&) {
  }
  other.join();
  EXPECT_TRUE(entered);
  // Released exactly once: this thread can take it again and another can after.
  lock.Lock();
  lock.Unlock();
  std::thread([&] { CAutoLock guard(lock); }).join();
}

TEST(CAutoLock, NestedGuardsFreeTheLockOnlyAfterTheOuterOne) {
  CLock lock;
  std::atomic<bool> entered{false};
  std::thread other;
  {
    CAutoLock outer(lock);
    { CAutoLock inner(lock); }
    other = std::thread([&] {
      CAutoLock guard(lock);
      entered = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(entered);
  }
  other.join();
  EXPECT_TRUE(entered);
}

}  // namespace
