#pragma once

#include "core/CLock.h"
#include "core/CursorWalk.h"

// The transport's list: its lock is the CLock base, and its Next does not stop
// on the Stopped mode (Prev does).
template <class T>
class LockedCursorList : public CLock, public CursorWalk<T> {
 public:
  bool Next() { return this->Step(true, false); }
};
