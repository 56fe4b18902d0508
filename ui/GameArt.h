#pragma once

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
