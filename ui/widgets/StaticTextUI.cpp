/*
 * Keeps a label's text in an object made by the first SetText and deleted with the widget.
 */
#include "ui/widgets/StaticTextUI.h"

#include "graphics/text/FontManager.h"
#include "graphics/text/TextObject.h"

StaticTextUI::~StaticTextUI() {
  delete text_;
}

void StaticTextUI::SetText(const std::string& text, uint32_t colour, int wrapWidth, int spacing,
                           int flag) {
  if (!text_) text_ = FontManager::GetInstance().CreateTextObject(nullptr);
  text_->SetText(text.c_str(), colour, wrapWidth, spacing, flag);
}

void StaticTextUI::Draw(DrawOptions* options) {
  if (hidden_) return;
  GameUI::Draw(options);
  if (text_) {
    if (bCentred) {
      // Half the frame less half the text: a frame from 10 to 110 with text 40 wide starts at 10 +
      // 50 - 20 = 40.
      const int x = frame_.left + (frame_.right - frame_.left) / 2 - text_->TextWidth() / 2;
      const int y = frame_.top + (frame_.bottom - frame_.top) / 2 - text_->FontHeight() / 2;
      text_->Draw(x, y, options);
    } else {
      text_->Draw(frame_.left, frame_.top, options);
    }
  }
  GameUI::DrawOverlay(options);
}
