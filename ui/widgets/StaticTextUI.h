#pragma once

#include <cstdint>
#include <string>

#include "ui/widgets/ControlUI.h"

class TextObject;

// A text label, centred in its frame or at its top-left; the cell widget of
// most lists. Its drawing also draws its own tooltip and its children's.
class StaticTextUI : public ControlUI {
 public:
  StaticTextUI() = default;
  ~StaticTextUI() override;

  // Makes the text object the first time (FontManager::CreateTextObject),
  // then sets it: a COLORREF colour, the wrap width (0: one line), the line
  // spacing and the opaque flag.
  void SetText(const std::string& text, uint32_t colour, int wrapWidth, int spacing, int flag);
  void Draw(DrawOptions* options) override;

  TextObject* GetTextObject() const { return text_; }

  // Owners clear it for left-aligned labels and list cells.
  bool bCentred = true;

 private:
  TextObject* text_ = nullptr;
};
