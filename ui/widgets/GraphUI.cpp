/*
 * Draws the borrowed picture when one is assigned, else the ordinary widget.
 */
#include "ui/widgets/GraphUI.h"

void GraphUI::Draw(DrawOptions* options) {
  if (!lpPicture) {
    GameUI::Draw(options);
    return;
  }
  lpPicture->Draw(frame_.left, frame_.top, options);
}

SpriteHandle* GraphUI::GetSprite() {
  return lpPicture;
}
