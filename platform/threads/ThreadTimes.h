#pragma once

#include <cstdint>

namespace platform {

// The CPU time a thread has used, in 100 ns units, as GetThreadTimes gives
// its kernel and user times.
struct ThreadTimes {
  uint64_t kernel = 0;
  uint64_t user = 0;
};

// The times of a live thread known by its id (CurrentThreadId, Thread::Id);
// both 0 when they can't be read (an unknown id, a thread that has ended).
ThreadTimes GetThreadTimes(uint32_t threadId);

}  // namespace platform
