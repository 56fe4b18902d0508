#pragma once

#include <cstdint>
#include <memory>

class GameBox;

// A box of the framework held under its lock for the holder's scope, as
// BoxManager::FindBox returns it, so that a path that throws still lets it go.
// Empty when no box was found.
class HeldBox {
 public:
  using Builder = std::unique_ptr<GameBox> (*)();

  HeldBox() = default;
  explicit HeldBox(GameBox* lockedBox) : box_(lockedBox) {}
  ~HeldBox() { Unlock(); }
  HeldBox(HeldBox&& other) noexcept : box_(other.box_) { other.box_ = nullptr; }
  HeldBox& operator=(HeldBox&& other) noexcept;
  HeldBox(const HeldBox&) = delete;
  HeldBox& operator=(const HeldBox&) = delete;

  // The open box of the id, locked.
  static HeldBox Find(int32_t id);
  // The open box of the id, or else a new one from `build`, opened (the
  // manager plays its sound and puts it in front) and then found; locked
  // either way. Empty when the new box was closed before it could be found.
  // One opening at a time, so two threads never open two boxes of one id.
  // Not for a box callback: it takes the manager's lock from outside.
  static HeldBox FindOrOpen(int32_t id, Builder build);

  GameBox* Get() const { return box_; }
  template <class Box>
  Box* As() const {
    return static_cast<Box*>(box_);
  }
  explicit operator bool() const { return box_ != nullptr; }
  // Lets the box go now.
  void Unlock();
  // Hands the locked box to the caller, who unlocks it.
  GameBox* Detach();

 private:
  GameBox* box_ = nullptr;
};
