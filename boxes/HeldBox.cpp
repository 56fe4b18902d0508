#include "boxes/HeldBox.h"

#include "core/CAutoLock.h"
#include "ui/BoxManager.h"
#include "ui/GameBox.h"

namespace {

// Taken before the manager's lock, never inside it.
CLock& OpeningLock() {
  static CLock lock;
  return lock;
}

}  // namespace

HeldBox& HeldBox::operator=(HeldBox&& other) noexcept {
  if (this != &other) {
    Unlock();
    box_ = other.box_;
    other.box_ = nullptr;
  }
  return *this;
}

HeldBox HeldBox::Find(int32_t id) {
  return HeldBox(BoxManager::FindBox(id));
}

HeldBox HeldBox::FindOrOpen(int32_t id, Builder build) {
  CAutoLock opening(OpeningLock());
  if (GameBox* open = BoxManager::FindBox(id)) return HeldBox(open);
  // Opened unlocked, as the manager wants no box lock held into it; the
  // Escape key may close it again before it is found.
  BoxManager::OpenBox(build().release());
  return HeldBox(BoxManager::FindBox(id));
}

void HeldBox::Unlock() {
  if (box_) box_->Unlock();
  box_ = nullptr;
}

GameBox* HeldBox::Detach() {
  GameBox* box = box_;
  box_ = nullptr;
  return box;
}
