/*
 * Checks the lock order with per-thread counters, which need no lock of their own; the hook is
 * shared between threads and therefore atomic. The Before functions compare the counters and
 * report, but do not refuse the lock.
 */
#include "ui/BoxLockOrder.h"

#include <atomic>

namespace box_lock_order {
namespace {

std::atomic<ViolationHook> violationHook{nullptr};
thread_local int32_t managerDepth = 0;
thread_local int32_t looseBoxLocks = 0;
thread_local int32_t uiDepth = 0;

void Report(const char* operation) {
  if (ViolationHook hook = violationHook.load()) hook(operation);
}

}  // namespace

void SetViolationHook(ViolationHook hook) {
  violationHook.store(hook);
}

ViolationHook GetViolationHook() {
  return violationHook.load();
}

void BeforeManagerLock(const char* operation) {
  if (managerDepth != 0 || looseBoxLocks == 0) return;
  Report(operation);
}

void ManagerLocked() {
  ++managerDepth;
}

void ManagerUnlocked() {
  --managerDepth;
}

void BoxLocked() {
  if (managerDepth == 0) ++looseBoxLocks;
}

// A lock taken under the manager and released after it is not counted loose.
void BoxUnlocked() {
  if (managerDepth == 0 && looseBoxLocks > 0) --looseBoxLocks;
}

// Counts the lock only when the thread's outermost manager lock is gone, so FindBox calls this
// after its guard ends.
void BoxKept() {
  if (managerDepth == 0) ++looseBoxLocks;
}

int32_t LooseBoxLocks() {
  return looseBoxLocks;
}

void BeforeUiLock(const char* operation) {
  // A nested UI lock passes unreported, since the thread already holds it.
  if (uiDepth == 0 && (managerDepth != 0 || looseBoxLocks != 0)) Report(operation);
}

void UiLocked() {
  ++uiDepth;
}

void UiUnlocked() {
  --uiDepth;
}

}  // namespace box_lock_order
