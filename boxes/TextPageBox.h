#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/text/TextLines.h"
#include "ui/GameBox.h"

// A page of white text over the whole screen, box 8: the welcome page a new
// character sees on entering the world. Its background is a one-in-two
// stipple of colour 1, so the game view shows through every other pixel. It
// has no controls and does not scroll: lines below the screen are not seen.
// Escape closes it; meanwhile it takes every click of the box framework.
//
// Built, filled and wrapped before it opens, then never changed.
class TextPageBox : public GameBox {
 public:
  static constexpr uint32_t kFillColour = 1;
  static constexpr uint32_t kTextColour = 0xFFFFFF;

  TextPageBox();

  // Appends a text, joined to what is there by one blank; a text "<>" ends
  // the line, and two in a row leave an empty one.
  void SetText(std::string_view text);
  // Wraps the text to the page's width in PageTextFont; after the last text.
  void WrapText();
  // The stippled page, then line i at the page's top + i times the height
  // of PageTextFont's "X".
  void Draw() override;

  // A new page with the texts, wrapped and opened, unless box 8 is open.
  static void OpenPage(const std::vector<std::string>& texts);

  const TextLines& Lines() const { return text_; }

 private:
  TextLines text_;
};
