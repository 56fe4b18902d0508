#pragma once

#include <cstdint>
#include <string>

namespace platform {

inline constexpr int32_t FW_NORMAL = 400;
inline constexpr int32_t FW_BOLD = 700;

// What a font is made from (the LOGFONT of the text stand-in). The font
// enumeration hands out one per face; callers scale height and width and
// create fonts from it.
struct FontDescription {
  // Cell height in pixels (ascent + descent); a negative value asks for that
  // character height instead; 0 takes the face's default size.
  int32_t height = 0;
  // Average character width in pixels; 0 keeps the face's own proportions.
  int32_t width = 0;
  int32_t weight = FW_NORMAL;
  bool italic = false;
  std::string faceName;

  bool operator==(const FontDescription&) const = default;
};

// No font is made taller (or wider a character) than the screen: a wild
// scale factor can't ask for giant glyphs.
inline constexpr int32_t kMaxFontCell = 480;

// Width and height of a text in pixels (a text extent).
struct TextExtent {
  int32_t width = 0;
  int32_t height = 0;
  bool operator==(const TextExtent&) const = default;
};

}  // namespace platform
