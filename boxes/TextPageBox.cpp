/*
 * Builds a full-screen text page, fills it and draws it line by line. OpenPage joins and wraps the
 * texts under the box's lock, then hands the page to the box manager; Draw afterwards only reads
 * the wrapped lines.
 */
#include "boxes/TextPageBox.h"

#include <memory>

#include "core/ScopedLock.h"
#include "graphics/DirectDrawDisplay.h"
#include "graphics/text/TextFont.h"
#include "platform/text/DeviceContext.h"
#include "ui/BoxIds.h"
#include "ui/BoxManager.h"
#include "ui/BoxPainter.h"
#include "ui/GameArt.h"

TextPageBox::TextPageBox() {
  BoxLayout* layout =
      SetPlacedLayout(BoxIdTextPage, 0, 0, box_painter::kScreenWidth, box_painter::kScreenHeight);
  layout->style.sprite = nullptr;
  layout->style.fillColor = kFillColour;
  layout->style.transparent = 0;
  layout->style.fillMode = 1;
  SetMovable(0);
  text_.SetBreakMarkerEnabled(1);
}

void TextPageBox::SetText(std::string_view text) {
  // OpenPage already holds this lock when it calls here, so the lock has to allow nesting on one
  // thread.
  ScopedLock<GameBox> hold(*this);
  text_.Append(text);
}

void TextPageBox::WrapText() {
  ScopedLock<GameBox> hold(*this);
  if (!PageTextFont) return;
  const BoxLayout* layout = GetLayout();
  text_.WrapToWidth(layout->right - layout->left, *PageTextFont);
}

void TextPageBox::Draw() {
  ScopedLock<GameBox> hold(*this);
  // The background goes first, or it would cover the text.
  GameBox::Draw();
  if (!PageTextFont) return;
  platform::SurfaceDC dc(BackSurface.Use(), TheDisplay ? TheDisplay->DisplayPalette() : nullptr);
  if (!dc.IsValid()) return;
  const BoxLayout* layout = GetLayout();
  const int height = PageTextFont->GetTextHeight(dc);
  for (int i = 0; i < text_.GetLineCount(); ++i) {
    const int y = layout->top + i * height;
    if (y >= box_painter::kScreenHeight) break;  // below the screen, as every later one
    PageTextFont->DrawText(dc, layout->left, y, kTextColour, 0, text_.GetLine(i), 0);
  }
}

void TextPageBox::OpenPage(const std::vector<std::string>& texts) {
  if (BoxManager::IsBoxOpen(BoxIdTextPage)) return;
  auto page = std::make_unique<TextPageBox>();
  {
    // Filled before it opens: the manager's lock comes before a box's.
    ScopedLock<GameBox> hold(*page);
    for (const std::string& text : texts) page->SetText(text);
    page->WrapText();
  }
  // The inner block has ended, so the page's lock is free again; release gives up ownership to the
  // manager.
  BoxManager::OpenBox(page.release());
}
