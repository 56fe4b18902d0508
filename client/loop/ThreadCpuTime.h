#pragma once

#include <cstdint>

// A thread's kernel plus user time in units of 8192 x 100 ns (0.8192 ms),
// wrapping at 32 bits: the lag report's samples of the client's threads.
// 0 when the thread's times can't be read.
uint32_t GetThreadCpuTime(uint32_t threadId);

// The rule over the four halves of the two 64-bit times (100 ns units):
// ((kernel high + user high) << 19) + (kernel low >> 13) + (user low >> 13),
// all in unsigned 32-bit arithmetic.
uint32_t ThreadCpuTimeUnits(uint32_t kernelHigh, uint32_t kernelLow, uint32_t userHigh,
                            uint32_t userLow);
