#pragma once

#include <cstdint>

// The box framework takes its locks in one order: the manager lock, then the
// open-box list's, then a box's (the drawing thread takes them so). A thread
// that holds a box's lock outside the manager (a box from FindBox, or one it
// locked itself) releases it before it asks the manager for anything, or it
// may wait on the drawing thread forever. Each thread counts the box locks it
// holds without the manager lock; taking the manager lock while that count is
// above 0 goes to the violation hook, which the test programs set and the
// program leaves empty.
namespace box_lock_order {

using ViolationHook = void (*)(const char* operation);
void SetViolationHook(ViolationHook hook);
ViolationHook GetViolationHook();

// Reports a loose box lock, then takes the manager lock; counted per thread.
void BeforeManagerLock(const char* operation);
void ManagerLocked();
void ManagerUnlocked();

void BoxLocked();
void BoxUnlocked();
// A box lock taken under the manager lock that the thread keeps once the
// manager lock is gone (FindBox's box).
void BoxKept();

// This thread's box locks held without the manager lock.
int32_t LooseBoxLocks();

}  // namespace box_lock_order
