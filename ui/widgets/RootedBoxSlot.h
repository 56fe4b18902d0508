#pragma once

#include <atomic>
#include <memory>

#include "core/CAutoLock.h"
#include "ui/widgets/RootBoxUI.h"

// The one instance of a box of the widget tree that is built on its first use
// and added to the root. It is built under the UI lock, which its constructor
// takes anyway to join the root; so the slot has no lock of its own that a
// thread holding the UI lock could wait on in the other order. Once built it
// is read without a lock. Declare it as a function-local static after the
// root is built, so that the root outlives it at exit.
template <class Box>
class RootedBoxSlot {
 public:
  RootedBoxSlot() = default;
  RootedBoxSlot(const RootedBoxSlot&) = delete;
  RootedBoxSlot& operator=(const RootedBoxSlot&) = delete;

  // The box, built by `make` (a callable returning a new Box) when there is none.
  template <class Make>
  Box* Get(Make make) {
    if (Box* box = box_.load(std::memory_order_acquire)) return box;
    CAutoLock guard(RootBoxUI::GetInstance()->GetUILock());
    if (!owned_) {
      owned_.reset(make());
      box_.store(owned_.get(), std::memory_order_release);
    }
    return owned_.get();
  }

  // Destroys the box after the UI lock is released (its destructor takes that
  // lock itself); the next Get builds a new one.
  void Destroy() {
    std::unique_ptr<Box> gone;
    CAutoLock guard(RootBoxUI::GetInstance()->GetUILock());
    box_.store(nullptr, std::memory_order_release);
    gone = std::move(owned_);
  }

 private:
  std::atomic<Box*> box_{nullptr};
  std::unique_ptr<Box> owned_;
};
