#pragma once

#include <cstdint>

namespace platform {

// 8-bit pixels (palette indices) that something else owns: rows lie pitch
// bytes apart. Text is rasterised into such a view; a locked surface gives one.
struct PixelView {
  uint8_t* pixels = nullptr;
  int32_t pitch = 0;
  int32_t width = 0;
  int32_t height = 0;

  bool Empty() const { return pixels == nullptr || width <= 0 || height <= 0; }
  uint8_t* Row(int32_t y) const { return pixels + static_cast<intptr_t>(y) * pitch; }
};

}  // namespace platform
