/*
 * Turns a template's dialog units into pixel rectangles and measures how much text fits in them.
 * DialogFont picks the font, and LayOutDialog derives the base units from it, centres the window
 * in the frame and writes rectangles into the caller's controls. Painting needs that same font, or
 * labels and rectangles no longer match. A horizontal unit is a quarter of baseX and a vertical
 * one an eighth of baseY, with fractions cut off. WrapText and ListBoxVisibleLines work on the
 * finished rectangles.
 */
#include "platform/dialog/DialogLayout.h"

#include <algorithm>

#include "platform/AsciiCase.h"
#include "platform/text/FontLibrary.h"
#include "platform/video/VideoTypes.h"

namespace platform {

namespace {

constexpr int32_t kScreenDpi = 96;
constexpr int32_t kPointsPerInch = 72;
// The cell adds its internal leading to the characters' height.
constexpr int32_t kInternalLeading = 2;
constexpr const char* kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

PixelRect Inset(const PixelRect& r, int32_t by) {
  return {r.left + by, r.top + by, r.right - by, r.bottom - by};
}

}  // namespace

FontPtr DialogFont(const DialogTemplate& dialogTemplate) {
  FontLibrary& library = TheFontLibrary();
  if (dialogTemplate.fontFace.empty() || AsciiLowered(dialogTemplate.fontFace) == "system")
    return library.StockFont();
  FontDescription description;
  const int32_t points = std::clamp(dialogTemplate.fontPoints, 1, 72);
  // Rounds points to the nearest pixel, then adds the leading: 8 points give (768 + 36) / 72 = 11,
  // plus 2 is 13.
  description.height =
      (points * kScreenDpi + kPointsPerInch / 2) / kPointsPerInch + kInternalLeading;
  description.faceName = dialogTemplate.fontFace;
  return library.CreateFont(description);
}

void DialogBaseUnits(const Font& font, int32_t& x, int32_t& y) {
  // The string has 52 letters, so dividing by 26 gives twice the average width; adding 1 and
  // halving rounds it. A width of 338 gives 13, then 7. The floor of 1 keeps later sizes from
  // collapsing to zero.
  x = std::max(1, (font.TextWidth(kLetters) / 26 + 1) / 2);
  y = std::max(1, font.Height());
}

DialogLayout LayOutDialog(const DialogTemplate& dialogTemplate, const Font& font,
                          std::vector<DialogControl>& controls) {
  DialogLayout layout;
  DialogBaseUnits(font, layout.baseX, layout.baseY);

  const int32_t chromeX = 2 * kDialogBorder;
  const int32_t chromeY = 2 * kDialogBorder + kDialogCaptionHeight;
  const int32_t unitsW = std::max(1, dialogTemplate.width);
  const int32_t unitsH = std::max(1, dialogTemplate.height);
  // A font too large for the frame would push the dialog off it.
  const int32_t fitX = (static_cast<int32_t>(kGameWidth) - chromeX) * 4 / unitsW;
  const int32_t fitY = (static_cast<int32_t>(kGameHeight) - chromeY) * 8 / unitsH;
  // Only the units shrink, not the font, so text in a reduced dialog may be clipped by its
  // control.
  layout.baseX = std::max(1, std::min(layout.baseX, fitX));
  layout.baseY = std::max(1, std::min(layout.baseY, fitY));

  const int32_t clientW = unitsW * layout.baseX / 4;
  const int32_t clientH = unitsH * layout.baseY / 8;
  const int32_t windowW = clientW + chromeX;
  const int32_t windowH = clientH + chromeY;
  layout.window.left = (static_cast<int32_t>(kGameWidth) - windowW) / 2;
  layout.window.top = (static_cast<int32_t>(kGameHeight) - windowH) / 2;
  layout.window.right = layout.window.left + windowW;
  layout.window.bottom = layout.window.top + windowH;
  const PixelRect inner = Inset(layout.window, kDialogBorder);
  layout.caption = {inner.left, inner.top, inner.right, inner.top + kDialogCaptionHeight};
  layout.client = {inner.left, layout.caption.bottom, inner.right, inner.bottom};
  if (dialogTemplate.systemMenu) {
    // The box is 14 pixels square with a margin of 2 above, below and to the right. Without a
    // system menu it stays all zero, and the painter takes the zero width to mean that there is
    // none.
    const int32_t side = kDialogCaptionHeight - 4;
    layout.closeBox = {layout.caption.right - side - 2, layout.caption.top + 2,
                       layout.caption.right - 2, layout.caption.top + 2 + side};
  }

  for (DialogControl& c : controls) {
    const DialogControlTemplate& t = c.source;
    // Multiplying before dividing keeps the fraction: x = 10 with a base of 7 gives 70 / 4 = 17,
    // where 7 / 4 first would give 10.
    c.rect.left = layout.client.left + t.x * layout.baseX / 4;
    c.rect.top = layout.client.top + t.y * layout.baseY / 8;
    if (t.kind == DialogControlKind::Bitmap && t.bitmap) {
      // A picture control takes its picture's size.
      c.rect.right = c.rect.left + static_cast<int32_t>(t.bitmap->width);
      c.rect.bottom = c.rect.top + static_cast<int32_t>(t.bitmap->height);
    } else {
      c.rect.right = c.rect.left + t.width * layout.baseX / 4;
      c.rect.bottom = c.rect.top + t.height * layout.baseY / 8;
    }
  }
  return layout;
}

std::vector<std::string> WrapText(const Font& font, std::string_view text, int32_t width) {
  std::vector<std::string> lines;
  std::string line;
  size_t i = 0;
  while (i < text.size()) {
    // An empty line is kept here, so "a\n\nb" gives "a", "" and "b".
    if (text[i] == '\n' || text[i] == '\r') {
      lines.push_back(line);
      line.clear();
      i += (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
      continue;
    }
    const size_t end = text.find_first_of(" \r\n", i);
    std::string_view word = text.substr(i, end == std::string_view::npos ? end : end - i);
    // Words are joined by one blank however many stood between them, and blanks at the start of a
    // line vanish because they yield an empty word.
    const std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
    if (font.TextWidth(candidate) <= width) {
      line = candidate;
    } else {
      if (!line.empty()) lines.push_back(line);
      // A word wider than the whole width is broken where it must be, with
      // at least one character a line.
      while (word.size() > 1 && font.TextWidth(word) > width) {
        size_t fit = 1;
        while (fit < word.size() && font.TextWidth(word.substr(0, fit + 1)) <= width) ++fit;
        lines.emplace_back(word.substr(0, fit));
        word.remove_prefix(fit);
      }
      // The rest of a broken word becomes the current line, so the next word may still join it.
      line = std::string(word);
    }
    i = end == std::string_view::npos ? text.size() : end;
    while (i < text.size() && text[i] == ' ') ++i;
  }
  // A line end at the very end of the text adds no empty line after it.
  if (!line.empty()) lines.push_back(line);
  return lines;
}

int32_t ListBoxVisibleLines(const DialogControl& list, const Font& font) {
  // Takes off the two-pixel edge at top and bottom. Only whole lines count: a height of 60 with a
  // 13-pixel font gives 56 / 13 = 4, though the painter also draws the cut-off fifth.
  const int32_t inside = list.rect.Height() - 4;
  return std::max(1, inside / std::max(1, font.Height()));
}

}  // namespace platform
