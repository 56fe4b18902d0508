#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialog/DialogTemplate.h"
#include "platform/text/Font.h"

// What the dialog host and its painter share: a dialog laid out in pixels
// and the state of its controls.
namespace platform {

struct PixelRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;  // right and bottom outside
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool Contains(int32_t x, int32_t y) const {
    return x >= left && x < right && y >= top && y < bottom;
  }
};

struct DialogControl {
  DialogControlTemplate source;
  PixelRect rect;  // in the frame
  std::string text;
  bool enabled = true;
  bool checked = false;
  std::vector<std::string> items;  // list boxes
  int32_t topItem = 0;
  int32_t selectedItem = -1;
  size_t caret = 0;  // edits: the caret's place in the text

  bool IsTabStop() const { return (source.style & dialog_style::kTabStop) != 0; }
  bool IsPassword() const { return (source.style & dialog_style::kPassword) != 0; }
  bool Clickable() const {
    return source.kind == DialogControlKind::PushButton ||
           source.kind == DialogControlKind::CheckBox;
  }
};

// A template in pixels, centred in the frame.
struct DialogLayout {
  int32_t baseX = 0, baseY = 0;  // the font's base units
  PixelRect window;              // frame and caption included
  PixelRect caption;
  PixelRect closeBox;  // empty without a system menu
  PixelRect client;
};

inline constexpr int32_t kDialogBorder = 3;
inline constexpr int32_t kDialogCaptionHeight = 18;
// A list box's scroll bar, inside its two-pixel edge; its arrows are square.
inline constexpr int32_t kListEdge = 2;
inline constexpr int32_t kScrollBarWidth = 16;

// The font of a template: "System" is the stock font whatever its size;
// another face at its point size on a 96-dpi screen.
FontPtr DialogFont(const DialogTemplate& dialogTemplate);
// A font's base units: the average width of its letters, its cell height.
void DialogBaseUnits(const Font& font, int32_t& x, int32_t& y);
// Base units from the font, shrunk where the dialog would not fit the frame;
// the controls' rectangles are filled in.
DialogLayout LayOutDialog(const DialogTemplate& dialogTemplate, const Font& font,
                          std::vector<DialogControl>& controls);

// The lines `text` takes in `width` pixels: its words as far as they fit, a
// word wider than the width broken where it must be; a line end (CR, LF or
// both) ends a line.
std::vector<std::string> WrapText(const Font& font, std::string_view text, int32_t width);

// Lines a list box shows at once.
int32_t ListBoxVisibleLines(const DialogControl& list, const Font& font);

}  // namespace platform
