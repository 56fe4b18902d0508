#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/text/DeviceContext.h"
#include "platform/text/FontLibrary.h"
#include "platform/video/VideoPalette.h"

namespace testing_support {

// Pixels with a device context for text tests on the fixed-metrics font:
// colours map to letters so a drawn line reads back as a string.
//   '.' background   'K' black   'G' green   'W' white   'Y' grey 0x969696   'R' red
class TextCanvas {
 public:
  static constexpr uint8_t kBackground = 9;
  static constexpr uint32_t kGreen = 0x00FF00;
  static constexpr uint32_t kRed = 0x0000FF;

  TextCanvas(int width, int height)
      : width_(width), height_(height), pixels_(width * height, kBackground) {
    std::array<platform::PaletteEntry, platform::kPaletteSize> e;
    e.fill({40, 10, 90, 0});
    e[0] = {0, 0, 0, 0};
    e[1] = {0, 255, 0, 0};
    e[2] = {255, 255, 255, 0};
    e[3] = {150, 150, 150, 0};
    e[4] = {255, 0, 0, 0};
    palette_ = std::make_shared<platform::VideoPalette>(e.data());
    dc_ = std::make_unique<platform::DeviceContext>(
        platform::PixelView{pixels_.data(), width, width, height}, palette_);
  }

  platform::DeviceContext& Dc() { return *dc_; }
  uint8_t At(int x, int y) const { return pixels_[y * width_ + x]; }

  static char Letter(uint8_t v) {
    switch (v) {
      case kBackground:
        return '.';
      case 0:
        return 'K';
      case 1:
        return 'G';
      case 2:
        return 'W';
      case 3:
        return 'Y';
      case 4:
        return 'R';
      default:
        return '?';
    }
  }

  // The cells of a line drawn at (x, y) in a font of `cell` height and
  // `advance` width, one letter per character: the colour in the middle of
  // its box (rows cell/4 to ascent - 1, columns 0 to advance - 2).
  std::string Cells(int x, int y, int count, int advance = 8, int cell = 16) const {
    std::string s;
    const int row = y + cell / 4 + 1;
    for (int i = 0; i < count; ++i) {
      const int px = x + i * advance + (advance - 1) / 2;
      s += (px >= 0 && px < width_ && row >= 0 && row < height_) ? Letter(At(px, row)) : ' ';
    }
    return s;
  }

  // Number of pixels that aren't background.
  int Drawn() const {
    int n = 0;
    for (uint8_t p : pixels_) n += p != kBackground;
    return n;
  }

 private:
  int width_, height_;
  std::vector<uint8_t> pixels_;
  platform::PalettePtr palette_;
  std::unique_ptr<platform::DeviceContext> dc_;
};

inline platform::FontDescription Face(const char* name, int height) {
  platform::FontDescription d;
  d.faceName = name;
  d.height = height;
  return d;
}

}  // namespace testing_support
