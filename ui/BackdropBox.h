#pragma once

#include "graphics/SpriteHandle.h"
#include "ui/GameBox.h"

// The "Backdrop" in the middle of the screen, listening to the keys and
// taking none of them.
class BackdropBox : public GameBox {
 public:
  BackdropBox();
  ~BackdropBox() override;

  int32_t HandleEvent(uint32_t type, int32_t a, void* b, BoxPoint* point) override;

 private:
  SpriteHandle backdrop_;
};
