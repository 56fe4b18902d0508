#pragma once

#include <array>

#include "graphics/Sprite.h"

class TextFont;

// The game's seven fonts of the second text system, made by the game
// initialisation and freed by the quit routine; null before and after. The
// screens, the frame and the boxes draw with them.
extern TextFont* GameTextFont;
extern TextFont* DefaultTextFont;
extern TextFont* ReferenceFont;
extern TextFont* LargeTextFont;
extern TextFont* MenuTextFont;
extern TextFont* PageTextFont;
extern TextFont* SystemTextFont;

// The brightness palettes "Bright1" to "Bright10" (palette holders), loaded
// by the game initialisation and again by the load screen: entry [step] holds
// "Bright" and the step; entry 0 stays empty. The brightness setting picks
// one of them as the base and game palette.
inline constexpr int kBrightnessPaletteCount = 10;
extern std::array<Sprite, kBrightnessPaletteCount + 1> BrightnessPalettes;
// "LoadScreenP", the load screen's palette, loaded beside them.
extern Sprite LoadScreenPalette;
