#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/SpriteHandle.h"

// One array of a drawing's frames: absent until a load creates it with its
// count of empty handles. Reads outside it find no frame.
class FrameArray {
 public:
  FrameArray() = default;
  FrameArray(const FrameArray&) = delete;
  FrameArray& operator=(const FrameArray&) = delete;

  void Create(size_t count) {
    frames_ = std::vector<SpriteHandle>(count);
    present_ = true;
  }
  // Gives every frame back to the pack; the array is absent again.
  void Free() {
    frames_ = std::vector<SpriteHandle>();
    present_ = false;
  }

  bool Present() const { return present_; }
  size_t Size() const { return frames_.size(); }
  SpriteHandle& operator[](size_t i) { return frames_[i]; }
  // The loaded frame at `index`, or null (absent array, index outside, empty handle).
  SpriteHandle* Loaded(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= frames_.size()) return nullptr;
    SpriteHandle& frame = frames_[static_cast<size_t>(index)];
    return frame.IsLoaded() ? &frame : nullptr;
  }

 private:
  std::vector<SpriteHandle> frames_;
  bool present_ = false;
};
