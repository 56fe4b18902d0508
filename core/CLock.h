#pragma once

#include "platform/threads/RecursiveLock.h"

// A critical section: recursive for its owner, no time limit. A lock with a
// place in a lock order overrides the three calls to check it.
class CLock {
 public:
  CLock() = default;
  virtual ~CLock() = default;
  CLock(const CLock&) = delete;
  CLock& operator=(const CLock&) = delete;

  virtual void Lock() { section_.Lock(); }
  virtual void Unlock() { section_.Unlock(); }
  // Enters when no other thread holds it; false at once otherwise.
  [[nodiscard]] virtual bool TryLock() { return section_.TryLock(); }

 private:
  platform::RecursiveLock section_;
};
