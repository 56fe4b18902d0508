#pragma once

#include "platform/threads/RecursiveLock.h"

// A critical section: recursive for its owner, no time limit.
class CLock {
 public:
  CLock() = default;
  virtual ~CLock() = default;
  CLock(const CLock&) = delete;
  CLock& operator=(const CLock&) = delete;

  void Lock() { section_.Lock(); }
  void Unlock() { section_.Unlock(); }
  // Enters when no other thread holds it; false at once otherwise.
  [[nodiscard]] bool TryLock() { return section_.TryLock(); }

 private:
  platform::RecursiveLock section_;
};
