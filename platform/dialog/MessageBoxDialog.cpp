/*
 * Builds the template in two passes: it wraps and measures the text in pixels with the dialog's
 * own font, then turns the result into dialog units and places the label and the buttons by it.
 * The font is made from the template, so its face and size are set before anything is measured.
 * Lines that don't fit the frame's height are cut off.
 */
#include "platform/dialog/MessageBoxDialog.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/dialog/DialogLayout.h"
#include "platform/video/VideoTypes.h"
#include "platform/window/WindowMessages.h"

namespace platform {

namespace {

// In dialog units, as the system's message boxes have them.
constexpr int kMargin = 7;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;
constexpr int kButtonGap = 4;

// Dialog units that hold at least `pixels` at `base` pixels per `per` units.
int Units(int32_t pixels, int32_t base, int per) {
  // Rounds up, so no text is lost to a fraction: 100 pixels at base 7 and 4 units give 406 / 7 =
  // 58 units, where 57 would span just 99 pixels.
  return static_cast<int>((pixels * per + base - 1) / base);
}

}  // namespace

DialogTemplate MessageBoxTemplate(std::string_view text, std::string_view caption, uint32_t type) {
  DialogTemplate t;
  t.id = kMessageBoxTemplateId;
  t.fontFace = "MS Sans Serif";
  t.fontPoints = 8;
  t.caption = std::string(caption);
  const FontPtr font = DialogFont(t);
  int32_t baseX = 1, baseY = 1;
  DialogBaseUnits(*font, baseX, baseY);

  // The low four bits choose the buttons; a value there other than MB_OKCANCEL gives OK alone.
  const bool withCancel = (type & 0xF) == MB_OKCANCEL;
  const int buttons = withCancel ? 2 : 1;
  const int buttonsWidth = buttons * kButtonWidth + (buttons - 1) * kButtonGap;

  // The widest text the frame holds beside the margins and the dialog's
  // edges, less a unit's rounding.
  const int32_t marginX = kMargin * baseX / 4;
  const int32_t marginY = kMargin * baseY / 8;
  const int32_t chromeX = 2 * kDialogBorder + 2 * marginX + baseX;
  const int32_t widest = std::max<int32_t>(baseX, int32_t(kGameWidth) - chromeX);
  std::vector<std::string> lines = WrapText(*font, text, widest);
  // As many lines as fit above the buttons.
  const int32_t chromeY =
      2 * kDialogBorder + kDialogCaptionHeight + 3 * marginY + kButtonHeight * baseY / 8 + baseY;
  const int32_t lineHeight = std::max(1, font->Height());
  const size_t fitting = size_t(std::max(1, (int32_t(kGameHeight) - chromeY) / lineHeight));
  if (lines.size() > fitting) lines.resize(fitting);
  // An empty wrap still gets one blank line, so the label keeps a line's height.
  lines.resize(std::max<size_t>(lines.size(), 1));

  int32_t textWidth = 0;
  std::string shown;
  for (const std::string& line : lines) {
    textWidth = std::max(textWidth, font->TextWidth(line));
    shown += (shown.empty() ? "" : "\n") + line;
  }
  const int textUnitsX = Units(textWidth, baseX, 4);
  const int textUnitsY = Units(int32_t(lines.size()) * lineHeight, baseY, 8);
  // With a text 30 units wide and two buttons, the buttons' 2 * 50 + 4 = 104 units decide, and the
  // width is 118.
  t.width = std::max(textUnitsX, buttonsWidth) + 2 * kMargin;
  t.height = kMargin + textUnitsY + kMargin + kButtonHeight + kMargin;

  DialogControlTemplate label;
  label.id = kMessageBoxTextId;
  label.kind = DialogControlKind::Static;
  label.x = kMargin;
  label.y = kMargin;
  label.width = t.width - 2 * kMargin;
  label.height = textUnitsY;
  label.text = shown;
  t.controls.push_back(label);

  const int buttonsY = kMargin + textUnitsY + kMargin;
  // In a dialog 118 units wide with two buttons, OK starts at 7 and Cancel at 7 + 50 + 4 = 61;
  // Cancel ends at 111, which leaves 7 on the right as well.
  int x = (t.width - buttonsWidth) / 2;
  for (int i = 0; i < buttons; ++i) {
    DialogControlTemplate button;
    button.id = i == 0 ? IDOK : IDCANCEL;
    button.kind = DialogControlKind::PushButton;
    button.x = x;
    button.y = buttonsY;
    button.width = kButtonWidth;
    button.height = kButtonHeight;
    button.text = i == 0 ? "OK" : "Cancel";
    button.style = dialog_style::kTabStop | (i == 0 ? dialog_style::kDefaultButton : 0u);
    t.controls.push_back(button);
    x += kButtonWidth + kButtonGap;
  }
  return t;
}

}  // namespace platform
