#pragma once

#include <cstdint>

#include "ui/BoxControl.h"

// A caption at the record's top-left corner, placed by its alignment: 1
// centred on the record's left edge, 3 ending at it, anything else starting at
// it. No picture, no fill.
class TextControl : public BoxControl {
 public:
  static constexpr uint8_t kCentred = 1;
  static constexpr uint8_t kEnding = 3;

  void Draw() override;
  void SetAlignment(uint8_t value) { alignment_ = value; }
  uint8_t GetAlignment() const { return alignment_; }

 private:
  uint8_t alignment_ = 2;
};
