#include "input/CursorImages.h"

void CursorImages::LoadSprites(Sprites& sprites) {
  // A picture the display could not make is traced and ends the game; until
  // then that sprite keeps what it held (nothing at start-up), and Fill
  // leaves its entry empty.
  for (int i = 0; i < kCount; ++i) (void)sprites[i].Load(kSpriteNames[i]);
}

void CursorImages::Fill(const Sprites& sprites) {
  for (int i = 0; i < kCount; ++i) surfaces_[i] = sprites[i].SharedSurface();
}

void CursorImages::Free() {
  surfaces_.fill(nullptr);
}

platform::SurfacePtr CursorImages::Image(int index) const {
  if (index < 0 || index >= kCount) return nullptr;
  return surfaces_[index];
}
