#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/video/VideoTypes.h"

// A dialog resource: the dialog's size, font and caption, and its controls,
// with positions and sizes in dialog units. A dialog unit is a quarter of
// the dialog font's average character width across and an eighth of its
// height down (the font's base units), so a template keeps its proportions
// in whatever font it is shown.
namespace platform {

enum class DialogControlKind {
  Static,      // text, left aligned, wrapped at its width
  Edit,        // one line of text the player types
  ListBox,     // lines of text, scrolled
  CheckBox,    // an automatic check box: a click ticks or clears it
  PushButton,  // sends its id as a command when clicked
  GroupBox,    // a frame with a title
  Bitmap,      // a picture, shown at its own size
};

// Control styles (bits).
namespace dialog_style {
inline constexpr uint32_t kTabStop = 1u << 0;
inline constexpr uint32_t kDefaultButton = 1u << 1;  // Enter presses it
inline constexpr uint32_t kPassword = 1u << 2;       // an edit that shows "*" per character
inline constexpr uint32_t kBorder = 1u << 3;
inline constexpr uint32_t kVerticalScroll = 1u << 4;
inline constexpr uint32_t kAutoScroll = 1u << 5;  // an edit that scrolls to the caret
inline constexpr uint32_t kNotify = 1u << 6;      // a list box that reports clicks
inline constexpr uint32_t kTransparent = 1u << 7;
inline constexpr uint32_t kStaticEdge = 1u << 8;
inline constexpr uint32_t kNoIntegralHeight = 1u << 9;
}  // namespace dialog_style

// The colours a 256-colour screen keeps for the system: entries 0 to 9 and
// 246 to 255 of every dialog frame's palette, in that order. The others come
// from the dialog's first bitmap, so a bitmap that keeps these in their
// places shows every colour of its own exactly.
inline constexpr PaletteEntry kStandingColours[20] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},
    {0, 0, 128, 0},     {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0},
    {192, 220, 192, 0}, {166, 202, 240, 0}, {255, 251, 240, 0}, {160, 160, 164, 0},
    {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},     {255, 255, 0, 0},
    {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
};
inline constexpr uint32_t kStandingLowCount = 10;    // entries 0 to 9
inline constexpr uint32_t kStandingHighFirst = 246;  // entries 246 to 255

// A 256-colour picture of the program's own resources.
struct DialogBitmap {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> pixels;  // width x height palette indices, no padding
  std::array<PaletteEntry, kPaletteSize> palette{};
};

struct DialogControlTemplate {
  int id = -1;  // -1: a control no one addresses
  DialogControlKind kind = DialogControlKind::Static;
  int x = 0, y = 0, width = 0, height = 0;  // dialog units
  std::string text;
  uint32_t style = 0;
  std::shared_ptr<const DialogBitmap> bitmap;  // Bitmap controls
};

struct DialogTemplate {
  int id = 0;                 // the resource number
  int width = 0, height = 0;  // dialog units, the client area
  std::string fontFace;
  int fontPoints = 8;
  std::string caption;
  bool systemMenu = false;  // a close box on the caption
  std::vector<DialogControlTemplate> controls;
};

}  // namespace platform
