#pragma once

#include "ui/widgets/ControlUI.h"

// A widget that shows a picture owned elsewhere (an item's own sprite) in
// place of its background, and takes it to the cursor when dragged.
class GraphUI : public ControlUI {
 public:
  // The picture at the frame's top-left and nothing else (the parent has
  // tested the hidden flag); without one, a widget's drawing.
  void Draw(DrawOptions* options) override;
  // The picture.
  SpriteHandle* GetSprite() override;

  // Not owned; owners assign it.
  SpriteHandle* lpPicture = nullptr;
};
