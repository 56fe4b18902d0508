#pragma once

#include <memory>
#include <mutex>

#include "core/CAutoLock.h"
#include "ui/widgets/RootBoxUI.h"

// The one instance of a box of the widget tree, made by `make` on the first
// call. The root is made first, so that it is destroyed after the box at
// exit. The box is built under the UI lock, which its widgets take as they
// join the tree: so every thread takes the UI lock before the instance's
// lock, whether it holds the UI lock already (a packet's case reading into
// the box) or not (a key's Toggle building it), and neither waits for the
// other's.
template <class Box, class Make>
Box* TreeBoxInstance(std::mutex& mutex, std::unique_ptr<Box>& slot, Make make) {
  RootBoxUI* root = RootBoxUI::GetInstance();
  {
    std::lock_guard<std::mutex> guard(mutex);
    if (slot) return slot.get();
  }
  CAutoLock ui(root->GetUILock());
  std::lock_guard<std::mutex> guard(mutex);
  if (!slot) slot.reset(make());
  return slot.get();
}
