/*
 * Edits a line of text and keeps its picture, scroll and caret in step with it. SetText, SetMasked
 * and an accepted key change the state and then call UpdateCaret, which renders the text again and
 * works out where it and the caret go. Draw uses those results and also advances the blink, which
 * therefore has no timer of its own.
 */
#include "ui/widgets/EditUI.h"

#include <algorithm>

#include "graphics/DrawOptions.h"
#include "graphics/text/FontManager.h"
#include "graphics/text/TextObject.h"
#include "platform/time/Clock.h"
#include "ui/widgets/StaticTextUI.h"

namespace {

constexpr int kReturn = 13;
constexpr int kBackspace = 8;
constexpr uint32_t kWhite = 0xFFFFFF;

}  // namespace

EditUI::EditUI(const std::string& text, int maxLength)
    : textObject_(FontManager::GetInstance().CreateTextObject(nullptr)),
      caret_(new StaticTextUI()),
      text_(text),
      maxLength_(maxLength) {
  caret_->SetText("|", kWhite, 640, 0, 0);
  TextObject* bar = caret_->GetTextObject();
  // The caret's frame takes the size of its bar, which later MoveTo calls keep.
  caret_->SetFrame(0, 0, bar->TextWidth("|"), bar->FontHeight());
}

EditUI::~EditUI() {
  delete caret_;
  delete textObject_;
}

void EditUI::SetText(const std::string& text) {
  text_ = text;
  caretIndex_ = static_cast<int>(text_.size());
  UpdateCaret();
}

void EditUI::SetMasked(bool masked) {
  masked_ = masked;
  UpdateCaret();
}

void EditUI::UpdateCaret() {
  // Widths are measured on the text as shown, so a masked field scrolls by its asterisks.
  const std::string shown = masked_ ? std::string(text_.size(), '*') : text_;
  textObject_->SetText(shown.c_str(), kWhite, 0, 0, 0);
  const int frameWidth = frame_.right - frame_.left;
  if (caretIndex_ == static_cast<int>(text_.size())) {
    // The end of the text touches the right edge, or the text starts at the
    // left one when it fits.
    scroll_ = std::max(0, textObject_->TextWidth() - frameWidth);
  }
  const std::string before = shown.substr(0, size_t(caretIndex_));
  // Text 150 wide in a frame 100 wide scrolls by 50, which puts the caret at left + 100, the right
  // edge. Text 60 wide does not scroll, and the caret stands at left + 60.
  caret_->MoveTo(frame_.left + textObject_->TextWidth(before.c_str()) - scroll_, frame_.top);
}

bool EditUI::KeyPress(int key, int flag) {
  if (flag & 0xFF) return true;
  const int code = key & 0xFF;
  if (code == 0 || code == kReturn) return true;
  if (code == kBackspace) {
    // Covers the empty text too, where pop_back would be undefined and the index would fall below
    // 0.
    if (text_.size() <= 1) {
      text_.clear();
      caretIndex_ = 0;
    } else {
      text_.pop_back();
      --caretIndex_;
    }
  } else {
    if (static_cast<int>(text_.size()) >= maxLength_) return true;
    text_.insert(text_.begin() + caretIndex_, static_cast<char>(code));
    ++caretIndex_;
  }
  UpdateCaret();
  return true;
}

void EditUI::Draw(DrawOptions* options) {
  if (hidden_) return;
  GameUI::Draw(options);
  DrawOptions own;
  own.clip = &frame_;
  textObject_->Draw(frame_.left - scroll_, frame_.top, &own);
  if (!caretEnabled_) return;
  // A field without an owner counts as focused.
  const bool focused = !owner_ || owner_->GetFocusedChild() == this;
  if (caretShown_ && focused) caret_->Draw(options);
  // The blink runs on while the field is not focused.
  const uint32_t now = platform::NowMs();
  // The signed difference keeps the comparison right when the 32-bit clock wraps. The switch comes
  // after the drawing, so a new phase shows from the next frame.
  if (!toggleSet_ || static_cast<int32_t>(now - nextToggle_) >= 0) {
    caretShown_ = !caretShown_;
    nextToggle_ = now + (caretShown_ ? shownPhaseMs_ : hiddenPhaseMs_);
    toggleSet_ = true;
  }
}

void EditUI::SetFrame(int left, int top, int right, int bottom) {
  GameUI::SetFrame(left, top, right, bottom);
  caret_->MoveTo(left, top);
}
