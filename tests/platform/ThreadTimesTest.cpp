#include <gtest/gtest.h>
#include <time.h>

#include <future>

#include "platform/threads/Thread.h"
#include "platform/threads/ThreadTimes.h"

namespace {

using platform::GetThreadTimes;
using platform::ThreadTimes;

uint64_t Sum(const ThreadTimes& t) {
  return t.kernel + t.user;
}

// Spins until the calling thread has used `ms` of CPU by the system's own
// thread clock, whatever else the machine runs.
void SpinCpu(int ms) {
  timespec start{}, now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
  const auto used = [&] {
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
  };
  volatile uint64_t sink = 0;
  while (used() < ms) sink = sink + 1;
}

// 50 ms of CPU is at least 300,000 units of 100 ns by either reading: the
// thread's own, and another thread's from its stat file (whole clock ticks).
TEST(ThreadTimes, OwnAndAnotherThreadsTimesGrowWithTheCpuTheyUse) {
  std::promise<void> read;
  std::future<void> readDone = read.get_future();
  std::promise<std::pair<ThreadTimes, ThreadTimes>> own;
  platform::Thread worker;
  ASSERT_TRUE(worker.Start([&] {
    const uint32_t self = platform::CurrentThreadId();
    const ThreadTimes before = GetThreadTimes(self);
    SpinCpu(50);
    own.set_value({before, GetThreadTimes(self)});
    readDone.wait();
  }));
  const auto [before, after] = own.get_future().get();
  EXPECT_GE(Sum(after) - Sum(before), 300000u);
  EXPECT_GE(after.user, before.user);
  EXPECT_GE(after.kernel, before.kernel);

  const ThreadTimes seen = GetThreadTimes(worker.Id());
  EXPECT_GE(Sum(seen), 300000u);
  read.set_value();
  ASSERT_TRUE(worker.Join());

  // Ended threads and unknown ids read as nothing.
  EXPECT_EQ(Sum(GetThreadTimes(worker.Id())), 0u);
  EXPECT_EQ(Sum(GetThreadTimes(0xFFFFFFF0u)), 0u);
}

}  // namespace
