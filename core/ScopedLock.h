#pragma once

#include <cstdint>

// Holds anything with Lock and Unlock (a list's own lock, a log) for a scope,
// exceptions included.
template <class Lockable>
class ScopedLock {
 public:
  explicit ScopedLock(Lockable& lockable) : lockable_(lockable) { lockable_.Lock(); }
  ~ScopedLock() { lockable_.Unlock(); }
  ScopedLock(const ScopedLock&) = delete;
  ScopedLock& operator=(const ScopedLock&) = delete;

 private:
  Lockable& lockable_;
};

// Holds a lock whose calls name their site with a tag (the tile map's, the
// world's) for a scope, exceptions included.
template <class Lockable>
class ScopedTaggedLock {
 public:
  ScopedTaggedLock(Lockable& lockable, int32_t tag) : lockable_(lockable), tag_(tag) {
    lockable_.Lock(tag_);
  }
  ~ScopedTaggedLock() { lockable_.Unlock(tag_); }
  ScopedTaggedLock(const ScopedTaggedLock&) = delete;
  ScopedTaggedLock& operator=(const ScopedTaggedLock&) = delete;

 private:
  Lockable& lockable_;
  int32_t tag_;
};
