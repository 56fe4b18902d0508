/*
 * Reads a thread's kernel and user times once and folds the halves of both into one 32-bit count.
 */
#include "client/loop/ThreadCpuTime.h"

#include "platform/threads/ThreadTimes.h"

uint32_t ThreadCpuTimeUnits(uint32_t kernelHigh, uint32_t kernelLow, uint32_t userHigh,
                            uint32_t userLow) {
  // A high half counts 2^32 of the 100 ns units, which is 2^19 once divided by 8192.
  return ((kernelHigh + userHigh) << 19) + (kernelLow >> 13) + (userLow >> 13);
}

uint32_t GetThreadCpuTime(uint32_t threadId) {
  const platform::ThreadTimes t = platform::GetThreadTimes(threadId);
  return ThreadCpuTimeUnits(static_cast<uint32_t>(t.kernel >> 32), static_cast<uint32_t>(t.kernel),
                            static_cast<uint32_t>(t.user >> 32), static_cast<uint32_t>(t.user));
}
