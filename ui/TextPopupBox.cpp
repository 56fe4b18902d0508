/*
 * Builds a fixed-size box around the screen's middle and paints its lines about the box's own
 * middle. AddLine gathers the lines, Wrap rebreaks those gathered so far, and Draw lays them out
 * afresh each time. All three hold the box's lock while they use the lines.
 */
#include "ui/TextPopupBox.h"

#include "core/ScopedLock.h"
#include "graphics/text/TextLines.h"
#include "ui/BoxManager.h"
#include "ui/BoxPainter.h"

TextPopupBox::TextPopupBox(int32_t characters, int32_t lines)
    : textHeight_(box_painter::TextHeight()) {
  auto layout = std::make_unique<BoxLayout>();
  // The style's address is taken before the move, which may leave layout empty.
  BoxStyle* style = &layout->style;
  SetLayout(std::move(layout), style);
  BoxLayout* l = GetLayout();
  const int32_t height = lines * (textHeight_ + 2);
  // 20 characters give 240 to 400, a width of 160.
  l->left = 320 - 4 * characters;
  l->right = 320 + 4 * characters;
  l->top = 240 - height / 2;
  l->bottom = l->top + height;
  l->style.fillColor = 1;
  l->style.fillMode = 1;
  l->style.transparent = 0;
  SetMovable(0);
}

void TextPopupBox::AddLine(const char* text) {
  ScopedLock<GameBox> guard(*this);
  if (text) lines_.emplace_back(text);
}

void TextPopupBox::Wrap() {
  ScopedLock<GameBox> guard(*this);
  TextFont* font = BoxManager::GetFont();
  if (!font) return;
  const BoxLayout* l = GetLayout();
  std::vector<std::string> wrapped;
  for (const std::string& line : lines_) {
    TextLines text;
    text.Append(line);
    text.WrapToWidth(l->right - l->left, *font);
    for (int i = 0; i < text.GetLineCount(); ++i) wrapped.emplace_back(text.GetLine(i));
  }
  lines_ = std::move(wrapped);
}

void TextPopupBox::Draw() {
  ScopedLock<GameBox> guard(*this);
  GameBox::Draw();
  const BoxLayout* l = GetLayout();
  const int32_t pitch = textHeight_ + 2;
  const int32_t middle = (l->left + l->right) / 2;
  // With 3 lines at a pitch of 16, the first starts 24 above the middle.
  int32_t y = (l->top + l->bottom) / 2 - static_cast<int32_t>(lines_.size()) * pitch / 2;
  for (const std::string& line : lines_) {
    box_painter::DrawText(line, 0xFFFFFF, middle, y, box_painter::TextAnchor::Centre, false);
    y += pitch;
  }
}

int32_t TextPopupBox::HandleEvent(uint32_t type, int32_t a, void* b, BoxPoint* point) {
  GameBox::HandleEvent(type, a, b, point);
  // Without this test the closing event would itself ask for another close.
  if (type != BoxEventClosing) BoxManager::RequestClose();
  return 1;
}
