/*
 * Defines the shared font pointers and palettes; the array's extra element lets steps 1 to 10 be
 * used directly as indices.
 */
#include "ui/GameArt.h"

TextFont* GameTextFont = nullptr;
TextFont* DefaultTextFont = nullptr;
TextFont* ReferenceFont = nullptr;
TextFont* LargeTextFont = nullptr;
TextFont* MenuTextFont = nullptr;
TextFont* PageTextFont = nullptr;
TextFont* SystemTextFont = nullptr;

std::array<Sprite, kBrightnessPaletteCount + 1> BrightnessPalettes;
Sprite LoadScreenPalette;
