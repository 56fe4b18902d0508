#pragma once

#include "core/CursorWalk.h"
#include "core/ListException.h"
#include "platform/threads/RecursiveLock.h"

// The client's list with its own lock. The list never locks itself: callers
// that share it bracket whole walks with Lock and Unlock.
template <class T>
class CursorList : public CursorWalk<T> {
 public:
  bool Next() { return this->Step(true, true); }
  void Lock() { lock_.Lock(); }
  void Unlock() { lock_.Unlock(); }

 private:
  platform::RecursiveLock lock_;
};
