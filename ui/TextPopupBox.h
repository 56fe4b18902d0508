#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/GameBox.h"

// A stippled box in the middle of the screen for a few lines of text, sized
// for n characters of 8 pixels and m lines of the framework font; it closes
// on the first event that reaches it, its own closing aside.
class TextPopupBox : public GameBox {
 public:
  TextPopupBox(int32_t characters, int32_t lines);

  void AddLine(const char* text);
  // Word-wraps the lines added so far to the box's width.
  void Wrap();
  // The base drawing, then the lines in white, centred.
  void Draw() override;
  // Routes to the controls, then asks to be closed; 1.
  int32_t HandleEvent(uint32_t type, int32_t a, void* b, BoxPoint* point) override;

  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  int32_t textHeight_;
  std::vector<std::string> lines_;
};
