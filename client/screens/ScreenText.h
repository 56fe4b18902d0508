#pragma once

#include <cstdint>

#include "platform/text/DeviceContext.h"

class TextFont;

// What the login and creation screens draw their texts with: two colours,
// the two menu fonts by their size, and the labels of "Language.Txt" split
// at their hot-key letter.
inline constexpr uint32_t kScreenWhite = 0xFFFFFF;
inline constexpr uint32_t kScreenGrey = 0x808080;
inline constexpr int kScreenLargeFont = 32;  // LargeTextFont
inline constexpr int kScreenMenuFont = 24;   // MenuTextFont

// LargeTextFont for kScreenLargeFont, MenuTextFont for any other size; null
// before the fonts are made.
TextFont* ScreenFont(int size);
// A device context on BackSurface in the display's palette.
platform::SurfaceDC ScreenDC();
// Label `text` at (x, y): the parts before and after its hot-key letter grey
// and the letter white, side by side; all white when selected, all grey
// when it has no hot key.
void DrawScreenLabel(int size, int x, int y, int text, bool selected);
// The hot-key letter of text n in lower case, as the keys arrive (a byte of
// the game's 8-bit texts); 0 for none.
uint8_t ScreenHotKey(int text);
