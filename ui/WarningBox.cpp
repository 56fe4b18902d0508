/*
 * Keeps one shared panel: Init supplies its font and picture, SetLines its text, and Draw paints
 * the picture first so that the text lies over it.
 */
#include "ui/WarningBox.h"

#include "core/BoundedText.h"
#include "graphics/DirectDrawDisplay.h"
#include "ui/BoxPainter.h"

WarningBox TheWarningBox;

void WarningBox::Init(TextFont* font) {
  font_ = font;
  // A picture the display could not make is traced; the lines are then
  // drawn alone.
  (void)picture_.Load("Warning Box");
}

void WarningBox::SetLines(std::string_view first, std::string_view second) {
  // The text is copied into the panel, so the caller's views need not outlive the call; of 120
  // characters the first 99 stay.
  CopyBoundedText(first_, first);
  CopyBoundedText(second_, second);
}

void WarningBox::Draw() {
  const platform::Rect screen{0, 0, box_painter::kScreenWidth, box_painter::kScreenHeight};
  if (picture_.GetSurface())
    picture_.Draw(kLeft, kTop, &screen, 0, nullptr, BackSurface.Use().get(), false, 0, 0);
  constexpr uint32_t kWhite = 0xFFFFFF;
  box_painter::DrawTextIn(font_, first_, kWhite, kLeft + 65, kTop + 12,
                          box_painter::TextAnchor::Start, false);
  box_painter::DrawTextIn(font_, second_, kWhite, kLeft + 65, kTop + 42,
                          box_painter::TextAnchor::Start, false);
}
