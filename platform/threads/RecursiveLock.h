#pragma once

#include <mutex>

namespace platform {

// A lock its owner may enter again; it must leave as often as it entered.
// Enter blocks without a time limit (critical-section semantics).
class RecursiveLock {
 public:
  void Lock() { mutex_.lock(); }
  void Unlock() { mutex_.unlock(); }
  bool TryLock() { return mutex_.try_lock(); }

  // BasicLockable, so std::lock_guard and std::condition_variable_any work.
  void lock() { Lock(); }
  void unlock() { Unlock(); }

 private:
  std::recursive_mutex mutex_;
};

}  // namespace platform
