#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>

#include "core/CAutoLock.h"
#include "core/CLock.h"

namespace {

// How the scope of the outer guard is left.
struct LeaveCase {
  const char* name;
  bool byException;
};

void PrintTo(const LeaveCase& c, std::ostream* os) {
  *os << c.name;
}

class CAutoLockLeaving : public testing::TestWithParam<LeaveCase> {};

// Nested guards on one thread do not deadlock, the inner one frees nothing,
// and leaving the outer scope frees the lock exactly once.
TEST_P(CAutoLockLeaving, FreesTheLockOnlyAfterTheOuterGuardAndExactlyOnce) {
  CLock lock;
  std::atomic<bool> started{false};
  std::atomic<bool> scopeDone{false};  // written under the lock, before the outer guard goes
  bool sawScopeDone = false;
  std::thread other;
  try {
    CAutoLock outer(lock);
    { CAutoLock inner(lock); }
    other = std::thread([&] {
      started = true;
      CAutoLock guard(lock);
      sawScopeDone = scopeDone;
    });
    while (!started) std::this_thread::yield();
    scopeDone = true;
    if (GetParam().byException) throw std::runtime_error("leave the scope");
  } catch (const std::runtime_error&) {
  }
  other.join();
  EXPECT_TRUE(sawScopeDone) << "the other thread entered while the outer guard held the lock";
  // Released exactly once: this thread can take it again and another can after.
  lock.Lock();
  lock.Unlock();
  std::thread([&] { CAutoLock guard(lock); }).join();
}

INSTANTIATE_TEST_SUITE_P(Scopes, CAutoLockLeaving,
                         testing::Values(LeaveCase{"Normally", false},
                                         LeaveCase{"ByAnException", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
