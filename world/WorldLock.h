#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/threads/RecursiveLock.h"

// The one lock of the world model: every thread that reads or changes the
// objects in view holds it. Recursive for its holder. A tag other than 0
// names the call site for the thread time statistics, which time how long it
// was held. Taken after the tile-map lock, never before it; holding it, the
// world takes neither the tile-map lock nor the help lock.
class WorldLock {
 public:
  void Lock(int32_t tag);
  void Unlock(int32_t tag);
  // Takes it untimed when no other thread holds it.
  [[nodiscard]] bool TryLock();
  // Whether the calling thread holds it, for the checks of the lock order.
  bool HeldByCurrentThread() const;

  std::string label = "Not Identified";

 private:
  void Entered();
  void Leaving();

  platform::RecursiveLock section_;
  // The holder's thread id (0: none) and how often it entered; the depth is
  // only touched by the holder.
  std::atomic<uint32_t> owner_{0};
  int32_t depth_ = 0;
};

// Holds the world lock for a scope.
class WorldLockGuard {
 public:
  WorldLockGuard(WorldLock& lock, int32_t tag) : lock_(lock), tag_(tag) { lock_.Lock(tag_); }
  ~WorldLockGuard() { lock_.Unlock(tag_); }
  WorldLockGuard(const WorldLockGuard&) = delete;
  WorldLockGuard& operator=(const WorldLockGuard&) = delete;

 private:
  WorldLock& lock_;
  int32_t tag_;
};
