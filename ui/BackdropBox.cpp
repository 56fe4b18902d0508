/*
 * Shows one sprite centred on the screen, in a box of the sprite's own size.
 */
#include "ui/BackdropBox.h"

#include "ui/BoxIds.h"
#include "ui/BoxPainter.h"
#include "ui/BoxSprites.h"

BackdropBox::BackdropBox() {
  box_sprites::LoadOrLeaveEmpty(backdrop_, "Backdrop");
  const int32_t width = box_sprites::WidthOf(backdrop_);
  const int32_t height = box_sprites::HeightOf(backdrop_);
  BoxLayout* l = SetPlacedLayout(BoxIdBackdrop, (box_painter::kScreenWidth - width) / 2,
                                 (box_painter::kScreenHeight - height) / 2, width, height);
  l->style.sprite = backdrop_.IsLoaded() ? &backdrop_ : nullptr;
  SetKeyListener();
}

BackdropBox::~BackdropBox() {
  backdrop_.Release();
}

// The answer 0 leaves every event untaken; after a drag event BoxManager then starts moving the
// box if it is movable.
int32_t BackdropBox::HandleEvent(uint32_t, int32_t, void*, BoxPoint*) {
  return 0;
}
