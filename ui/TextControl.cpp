/*
 * Draws the record's style text at the control's screen origin, or nothing when record, text or
 * origin is missing.
 */
#include "ui/TextControl.h"

#include "ui/BoxPainter.h"

void TextControl::Draw() {
  ControlRecord* record = GetRecord();
  int32_t x, y;
  if (!record || record->style.text.empty() || !ScreenOrigin(x, y)) return;
  // The default alignment, 2, ends up as Start.
  const box_painter::TextAnchor anchor = alignment_ == kCentred  ? box_painter::TextAnchor::Centre
                                         : alignment_ == kEnding ? box_painter::TextAnchor::End
                                                                 : box_painter::TextAnchor::Start;
  box_painter::DrawText(record->style.text, record->style.textColor, x, y, anchor, false);
}
