#include "server/RateLimit.h"

bool RateLimit::Allow(uint32_t nowMs) {
  // A time past the window has left it (the difference wraps with the clock).
  while (!times_.empty() && static_cast<uint32_t>(nowMs - times_.front()) >= windowMs_)
    times_.pop_front();
  if (times_.size() >= count_) return false;
  times_.push_back(nowMs);
  return true;
}
