#pragma once

#include "ui/GameBox.h"

// A box BoxManager::FindBox returned locked, unlocked when the scope ends
// (exceptions too); null when none was found.
class FoundBox {
 public:
  explicit FoundBox(GameBox* box) : box_(box) {}
  ~FoundBox() {
    if (box_) box_->Unlock();
  }
  FoundBox(const FoundBox&) = delete;
  FoundBox& operator=(const FoundBox&) = delete;

  template <class Box>
  Box* As() const {
    return static_cast<Box*>(box_);
  }

 private:
  GameBox* box_;
};
