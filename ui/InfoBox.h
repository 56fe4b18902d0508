#pragma once

#include "graphics/SpriteHandle.h"
#include "ui/GameBox.h"
#include "ui/ListControl.h"

// The game's information texts (162 to 174 of the text table) in a stippled
// box of the "Backdrop"'s size at (160, 120), without scroll bar or highlight.
class InfoBox : public GameBox {
 public:
  static constexpr int kFirstText = 162;
  static constexpr int kLastText = 174;
  static constexpr uint32_t kTextColour = 0xB3DCB3;
  static constexpr uint32_t kSelectedColour = 0xFFFFFF;

  InfoBox();

  // Opens the box when it is not open yet. The new box is opened before its
  // lock is taken: the manager's lock comes first.
  static void Open();
  ListControl& List() { return list_; }

 private:
  ListControl list_{1};
};
