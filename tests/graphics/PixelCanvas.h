#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/PixelRect.h"
#include "platform/video/PixelView.h"

namespace testing_support {

// A small 8-bit target with a row pitch wider than its width, so that a
// drawing that ignores the pitch shows. Rows print as one character a pixel:
// '.' for 0, hex digits for 1 to 15, '#' for anything else.
class PixelCanvas {
 public:
  PixelCanvas(int width, int height, uint8_t fill = 0, int extraPitch = 5)
      : width_(width),
        height_(height),
        pitch_(width + extraPitch),
        pixels_(static_cast<size_t>(pitch_) * height, fill) {}

  platform::PixelView View() { return {pixels_.data(), pitch_, width_, height_}; }
  uint8_t At(int x, int y) const { return pixels_[static_cast<size_t>(y) * pitch_ + x]; }
  void Set(int x, int y, uint8_t v) { pixels_[static_cast<size_t>(y) * pitch_ + x] = v; }

  std::string Row(int y) const {
    std::string s;
    for (int x = 0; x < width_; ++x) s += Glyph(At(x, y));
    return s;
  }
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int y = 0; y < height_; ++y) rows.push_back(Row(y));
    return rows;
  }
  // The bytes between the end of a row and the next row's start.
  bool PaddingIs(uint8_t v) const {
    for (int y = 0; y < height_; ++y)
      for (int x = width_; x < pitch_; ++x)
        if (pixels_[static_cast<size_t>(y) * pitch_ + x] != v) return false;
    return true;
  }

  static char Glyph(uint8_t v) {
    if (v == 0) return '.';
    if (v < 10) return static_cast<char>('0' + v);
    if (v < 16) return static_cast<char>('A' + v - 10);
    return '#';
  }

 private:
  int width_;
  int height_;
  int pitch_;
  std::vector<uint8_t> pixels_;
};

}  // namespace testing_support
