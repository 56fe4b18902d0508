#include "world/WorldLock.h"

#include "core/ThreadTimeStats.h"
#include "platform/threads/Thread.h"

void WorldLock::Lock(int32_t tag) {
  section_.Lock();
  if (tag != 0)
    TheThreadTimeStats.BeginSection(platform::CurrentThreadId(), static_cast<uint32_t>(tag));
}

void WorldLock::Unlock(int32_t tag) {
  if (tag != 0)
    TheThreadTimeStats.EndSection(platform::CurrentThreadId(), static_cast<uint32_t>(tag));
  section_.Unlock();
}
