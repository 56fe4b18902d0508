#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

// At most `count` events in any window of `windowMs` milliseconds; an event
// refused does not count.
class RateLimit {
 public:
  RateLimit(size_t count, uint32_t windowMs) : count_(count), windowMs_(windowMs) {}

  // True, and the event counted, when it fits at `nowMs`.
  bool Allow(uint32_t nowMs);

 private:
  size_t count_;
  uint32_t windowMs_;
  std::deque<uint32_t> times_;
};
