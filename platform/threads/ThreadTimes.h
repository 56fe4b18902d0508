#pragma once

#include <cstdint>

namespace platform {

// The CPU time a thread has used, in 100 ns units, as GetThreadTimes gives
// its kernel and user times.
struct ThreadTimes {
  uint64_t kernel = 0;
  uint64_t user = 0;
};

// The times of the calling thread (by its CurrentThreadId) or of a running
// Thread (by its Id); both 0 when they can't be read: any other id, or a
// Thread whose body has ended.
ThreadTimes GetThreadTimes(uint32_t threadId);

}  // namespace platform
