#pragma once

#include <cstdint>
#include <string>

#include "ui/widgets/ControlUI.h"

class StaticTextUI;
class TextObject;

// A single-line text entry with a blinking caret, a maximum length and
// horizontal scrolling. It has no mouse handling: a click makes it its box's
// focused child (box forwarding), and only then is the caret drawn. The
// caret stays at the end of the text: nothing moves it but typing,
// Backspace and SetText.
class EditUI : public ControlUI {
 public:
  static constexpr uint32_t kCaretPhaseMs = 300;

  EditUI(const std::string& text, int maxLength);
  ~EditUI() override;

  // The text, with the caret at its end.
  void SetText(const std::string& text);
  std::string GetText() const { return text_; }
  void SetMaxLength(int maxLength) { maxLength_ = maxLength; }
  void SetCaretEnabled(bool enabled) { caretEnabled_ = enabled; }
  // A masked field shows one "*" for each character it holds (passwords).
  void SetMasked(bool masked);
  // The box whose focused child the field must be for its caret to show.
  void SetOwner(GameUI* box) { owner_ = box; }
  // Renders the text, scrolls it so that the end shows while the caret is
  // there, and puts the caret after the caret-index characters.
  void UpdateCaret();

  // Always true. A flag ignores the key; Return and 0 change nothing;
  // Backspace removes the last character; any other key inserts its low
  // byte at the caret while the text is shorter than the maximum.
  bool KeyPress(int key, int flag) override;
  // The text scrolled and clipped to the frame, the caret in its shown
  // phase while focused; the blink advances with each drawn frame.
  void Draw(DrawOptions* options) override;
  // Also moves the caret to the frame's top-left.
  void SetFrame(int left, int top, int right, int bottom) override;
  virtual bool IsInteractive() { return true; }

  int GetCaretIndex() const { return caretIndex_; }
  int GetScroll() const { return scroll_; }
  bool IsCaretShown() const { return caretShown_; }
  StaticTextUI* GetCaret() const { return caret_; }
  TextObject* GetTextObject() const { return textObject_; }

 private:
  GameUI* owner_ = nullptr;
  TextObject* textObject_;
  StaticTextUI* caret_;
  uint32_t hiddenPhaseMs_ = kCaretPhaseMs;
  uint32_t shownPhaseMs_ = kCaretPhaseMs;
  uint32_t nextToggle_ = 0;
  bool toggleSet_ = false;  // no frame drawn yet: the first one switches the caret on
  bool caretShown_ = false;
  bool caretEnabled_ = false;
  bool masked_ = false;
  std::string text_;
  int maxLength_;
  int caretIndex_ = 0;
  int scroll_ = 0;
};
