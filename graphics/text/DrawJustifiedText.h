#pragma once

#include <cstdint>
#include <string>

#include "platform/text/DeviceContext.h"

class TextFont;

// The width of a speech-text line, and the longest word kept of one wider.
inline constexpr int kJustifiedWidth = 300;
inline constexpr size_t kJustifiedLongWord = 30;
// Ends the last line when the text goes on: a double quote, 254 and a double
// quote, so that DrawText shows 254 in white.
inline constexpr char kContinuationMark[] = "\"\xFE\"";

// Draws the speech text from the start offset as at most `lines` lines (3 in
// every use) narrower than 300 pixels, the last at y and the others stacked
// above it by the font's height. The text is tidied in place first: trailing
// blanks are removed and every run of double quotes becomes one. A word that
// begins with "NN" loses the "NN" and starts a new line. Returns where the
// rest of the text begins (start + the offset just past the last word
// placed); the text's length + 1 when everything was shown, and given that
// (or anything beyond it) nothing is drawn.
int DrawJustifiedText(platform::DeviceContext& dc, TextFont& font, int x, int y, int lines,
                      uint32_t colour, std::string& text, int start, int flags);
