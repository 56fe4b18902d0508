/*
 * Sets a cell's text first and then frames the cell from the resulting text object, whose size
 * depends on it.
 */
#include "boxes/ListCellText.h"

#include "graphics/text/TextObject.h"
#include "ui/widgets/StaticTextUI.h"

void SetListCellText(StaticTextUI* cell, const std::string& text, uint32_t colour) {
  cell->bCentred = false;
  cell->SetText(text, colour, 640, 0, 0);
  TextObject* shown = cell->GetTextObject();
  cell->SetFrame(0, 0, shown->TextWidth(), shown->FontHeight());
}
