#pragma once

#include <cstdint>

// A rectangle in pixels, right and bottom exclusive (the layout of a RECT).
struct PixelRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  bool IsEmpty() const { return left >= right || top >= bottom; }
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool Contains(int32_t x, int32_t y) const {
    return x >= left && x < right && y >= top && y < bottom;
  }
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Locked 8-bit pixels: row r starts pitch bytes after row r - 1.
struct PixelView {
  uint8_t* pixels = nullptr;
  int32_t pitch = 0;
  int32_t width = 0;
  int32_t height = 0;

  uint8_t* Row(int32_t y) const { return pixels + static_cast<intptr_t>(y) * pitch; }
  PixelRect Bounds() const { return {0, 0, width, height}; }
};
