#include "ui/BackdropBox.h"

#include "ui/BoxIds.h"
#include "ui/BoxPainter.h"
#include "ui/BoxSprites.h"

BackdropBox::BackdropBox() {
  box_sprites::LoadOrLeaveEmpty(backdrop_, "Backdrop");
  const int32_t width = box_sprites::WidthOf(backdrop_);
  const int32_t height = box_sprites::HeightOf(backdrop_);
  auto layout = std::make_unique<BoxLayout>();
  layout->id = BoxIdBackdrop;
  BoxStyle* style = &layout->style;
  SetLayout(std::move(layout), style);
  BoxLayout* l = GetLayout();
  l->left = (box_painter::kScreenWidth - width) / 2;
  l->top = (box_painter::kScreenHeight - height) / 2;
  l->right = l->left + width;
  l->bottom = l->top + height;
  l->style.sprite = backdrop_.IsLoaded() ? &backdrop_ : nullptr;
  SetKeyListener();
}

BackdropBox::~BackdropBox() {
  backdrop_.Release();
}

int32_t BackdropBox::HandleEvent(uint32_t, int32_t, void*, BoxPoint*) {
  return 0;
}
