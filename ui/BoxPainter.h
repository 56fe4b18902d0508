#pragma once

#include <cstdint>
#include <string_view>

#include "graphics/PixelRect.h"

class SpriteHandle;
class TextFont;

// The drawing of boxes and controls on BackSurface. Every pixel lands inside
// the 640 x 480 screen, whatever part of a box lies outside it.
namespace box_painter {

inline constexpr int32_t kScreenWidth = 640;
inline constexpr int32_t kScreenHeight = 480;

// A sprite with its top-left corner at (x, y), clipped to the screen.
void DrawSprite(SpriteHandle& sprite, int32_t x, int32_t y);
// A solid rectangle by a colour-fill blit.
void FillSolid(const PixelRect& rect, uint8_t colour);
// Every other pixel of the rectangle: x - left has the parity of y.
void FillStipple(const PixelRect& rect, uint8_t colour);
// The dotted frame of the active box: each edge that lies on the screen,
// every other pixel from the corner of the visible part.
void DrawDottedFrame(const PixelRect& rect, uint8_t colour);

// Where a text goes, given the position: its left edge at x, centred on x or
// ending at x, and its top at y or centred on y.
enum class TextAnchor { Start, Centre, End };

// One line in the framework font (nothing without one) and a text colour.
void DrawText(std::string_view text, uint32_t colour, int32_t x, int32_t y, TextAnchor across,
              bool centredDown);
// The same in a font of the caller's.
void DrawTextIn(TextFont* font, std::string_view text, uint32_t colour, int32_t x, int32_t y,
                TextAnchor across, bool centredDown);
// The framework font's line height; 0 without a font.
int32_t TextHeight();

}  // namespace box_painter
