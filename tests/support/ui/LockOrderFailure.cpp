#include <gtest/gtest.h>

#include "ui/BoxLockOrder.h"

// In a program that links this, a lock taken out of the box framework's order
// (the UI lock, the manager's, a box's) fails the test that took it, on
// whichever thread. A fixture may set a hook of its own for its time and give
// this one back after.
namespace {

void FailTheTest(const char* operation) {
  ADD_FAILURE() << "a lock taken out of its order: " << operation;
}

const bool installed = [] {
  box_lock_order::SetViolationHook(&FailTheTest);
  return true;
}();

}  // namespace
