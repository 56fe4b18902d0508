// The single-instance locks: one holder a name, even within one process, and
// a probe that only asks.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/process/InstanceLock.h"
#include "tests/support/TempSettingsFolder.h"

namespace {

using platform::InstanceLock;

TEST(InstanceLock, OneHolderANameUntilItGoes) {
  testing_support::TempSettingsFolder settings;
  EXPECT_FALSE(InstanceLock::IsHeld("AppClass"));
  auto first = InstanceLock::TryTake("AppClass");
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(InstanceLock::IsHeld("AppClass"));
  EXPECT_EQ(InstanceLock::TryTake("AppClass"), nullptr);
  EXPECT_FALSE(InstanceLock::IsHeld("RedidOZClass"));  // names are apart
  first.reset();
  EXPECT_FALSE(InstanceLock::IsHeld("AppClass"));
  EXPECT_NE(InstanceLock::TryTake("AppClass"), nullptr);
}

// A program starting while another looks for it must still get its lock.
TEST(InstanceLock, AProbeNeverKeepsAHolderOut) {
  testing_support::TempSettingsFolder settings;
  std::atomic<bool> done{false};
  std::atomic<int> probes{0};
  std::thread prober([&] {
    while (!done) {
      InstanceLock::IsHeld("AppClass");
      ++probes;
    }
  });
  int refused = 0;
  for (int round = 0; round < 2000 || probes < 2000; ++round) {
    auto lock = InstanceLock::TryTake("AppClass");
    refused += lock == nullptr;
  }
  done = true;
  prober.join();
  EXPECT_EQ(refused, 0);
}

}  // namespace
