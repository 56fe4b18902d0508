#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "tools/SpritePackWriter.h"

namespace tools {

// The eleven cursor pictures of the demo art, 40 x 47 RAW sprites keyed on
// colour 0, drawn by code: "Move Cursor" (a pointer), "Attack Cursor" (a
// sword), the eight arrows "North Cursor" to "North-West Cursor" and the
// finger "_Intro Finger". The pointer, the sword and the finger touch the
// top-left corner, which the game puts at the mouse point.
inline constexpr int kCursorWidth = 40;
inline constexpr int kCursorHeight = 47;

// The picture of one of the eleven names; empty for any other name.
std::vector<uint8_t> DemoCursorPixels(std::string_view name);
// Adds the eleven as stand-alone sprites.
void AddDemoCursors(SpritePackWriter& pack);

}  // namespace tools
