#pragma once

#include <cstddef>
#include <string_view>

#include "graphics/Sprite.h"

class TextFont;

// The two-line warning panel of the login and character screens: a picture
// with two text lines, drawn on demand. Not a box of the manager; it takes
// no events, and its lines keep their text until set again.
class WarningBox {
 public:
  static constexpr size_t kLineSize = 100;  // 99 characters and the end
  static constexpr int kLeft = 100;
  static constexpr int kTop = 200;

  WarningBox() = default;
  virtual ~WarningBox() = default;
  WarningBox(const WarningBox&) = delete;
  WarningBox& operator=(const WarningBox&) = delete;

  // Loads "Warning Box" once the display exists; the lines are drawn in `font`.
  void Init(TextFont* font);
  // Each line cut to 99 characters.
  void SetLines(std::string_view first, std::string_view second);
  // The picture at (100, 200), the lines in white at (165, 212) and (165, 242).
  void Draw();

  const char* FirstLine() const { return first_; }
  const char* SecondLine() const { return second_; }

 private:
  Sprite picture_;
  char first_[kLineSize] = {};
  char second_[kLineSize] = {};
  TextFont* font_ = nullptr;
};

extern WarningBox TheWarningBox;
