/*
 * Keeps a holder id and entry depth beside a recursive lock, changing both only while it is held,
 * and times tagged holds inside it.
 */
#include "world/WorldLock.h"

#include "core/ThreadTimeStats.h"
#include "platform/threads/Thread.h"

void WorldLock::Lock(int32_t tag) {
  section_.Lock();
  Entered();
  if (tag != 0)
    TheThreadTimeStats.BeginSection(platform::CurrentThreadId(), static_cast<uint32_t>(tag));
}

void WorldLock::Unlock(int32_t tag) {
  if (tag != 0)
    TheThreadTimeStats.EndSection(platform::CurrentThreadId(), static_cast<uint32_t>(tag));
  // Must precede the unlock, after which another thread may change depth_.
  Leaving();
  section_.Unlock();
}

bool WorldLock::TryLock() {
  if (!section_.TryLock()) return false;
  Entered();
  return true;
}

bool WorldLock::HeldByCurrentThread() const {
  // Relaxed order suffices: only the calling thread ever stores its own id.
  return owner_.load(std::memory_order_relaxed) == platform::CurrentThreadId();
}

void WorldLock::Entered() {
  if (depth_++ == 0) owner_.store(platform::CurrentThreadId(), std::memory_order_relaxed);
}

void WorldLock::Leaving() {
  if (--depth_ == 0) owner_.store(0, std::memory_order_relaxed);
}
