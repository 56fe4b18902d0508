#pragma once

#include <cstdint>

// The box framework takes its locks in one order: the manager lock, then the
// open-box list's, then a box's (the drawing thread takes them so), then the
// lists a box reads (the player's items). A thread that holds a box's lock
// outside the manager (a box from FindBox, or one it locked itself) releases
// it before it asks the manager for anything, or it may wait on the drawing
// thread forever. Each thread counts the box locks it holds without the
// manager lock; taking the manager lock while that count is above 0 goes to
// the violation hook, which the test programs set and the program leaves
// empty.
//
// The widget tree's UI lock comes before all of them: the drawing thread draws
// the boxes under the manager's locks, and a box whose drawing waited for the
// UI lock would wait on a thread that holds it and asks the manager. Taking
// the UI lock while holding the manager lock or a box lock, and not the UI
// lock already, goes to the violation hook too.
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

// Called before the UI lock is taken: reports it taken out of its place. The
// UI lock's holds are counted per thread, as it is recursive.
void BeforeUiLock(const char* operation);
void UiLocked();
void UiUnlocked();

}  // namespace box_lock_order
