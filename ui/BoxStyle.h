#pragma once

#include <cstdint>
#include <string>

class SpriteHandle;

// The look of a box or of a control. Colours named "colour" here are palette
// indices, "text colours" RGB (COLORREF) values.
struct BoxStyle {
  SpriteHandle* sprite = nullptr;  // background picture; null: none
  std::string text;                // caption, owned; empty: none
  uint32_t fillColor = 194;        // palette index; 0: no fill
  int32_t transparent = 1;         // 1: controls draw neither picture nor fill
  int32_t fillMode = 0;            // 1: a one-in-two stipple, else solid
  uint32_t textColor = 0xFFFFFF;
  uint32_t alternateColor = 0xFFFFFF;
  uint32_t textHeight = 0;  // one text row of a list
  uint32_t rowHeight = 10;  // one picture row of a list
  int32_t alignment = 2;
  uint32_t frameColor = 190;            // dotted frame of the active box (low byte)
  SpriteHandle* frameSprite = nullptr;  // frame picture of the active box; null: dotted
};
