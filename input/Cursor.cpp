/*
 * Draws the mouse cursor on the back surface, choosing on each call between a custom sprite, the
 * image of a hit-grid cell, the finger and an arrow. A custom sprite wins whatever
 * CursorImageIndex holds. The sprite, the image table and the grid reader are changed and read
 * under one lock, while the index is an atomic outside it.
 */
#include "input/Cursor.h"

#include <algorithm>

#include "core/CAutoLock.h"
#include "core/ThreadControl.h"
#include "graphics/DirectDrawDisplay.h"
#include "graphics/DrawOptions.h"
#include "graphics/SpriteHandle.h"

using namespace platform;

std::atomic<int8_t> CursorImageIndex{0};

namespace {

constexpr int32_t kFinger = ArrowCursorBase + 9;
constexpr int32_t kScreenWidth = int32_t(kGameWidth);
constexpr int32_t kScreenHeight = int32_t(kGameHeight);

}  // namespace

Cursor& Cursor::GetInstance() {
  static Cursor cursor;
  return cursor;
}

Cursor::Cursor() = default;

Cursor::~Cursor() {
  // The registered step captures this object, so an empty one takes its place before the object
  // goes.
  if (quitStepSet_) TheThreadControl.SetQuitStep(ThreadControl::QuitStep::FreeCursorImages, {});
}

void Cursor::SetSprite(SpriteHandle* sprite, int32_t hotX, int32_t hotY) {
  CAutoLock guard(lock_);
  sprite_ = sprite;
  hotX_ = hotX;
  hotY_ = hotY;
}

void Cursor::SetImages(const CursorImages::Sprites& sprites) {
  {
    CAutoLock guard(lock_);
    images_.Fill(sprites);
  }
  // The quit routine frees the table.
  TheThreadControl.SetQuitStep(ThreadControl::QuitStep::FreeCursorImages, [this] { FreeImages(); });
  quitStepSet_ = true;
}

void Cursor::FreeImages() {
  CAutoLock guard(lock_);
  images_.Free();
}

void Cursor::SetClassGrid(ClassGridReader reader) {
  CAutoLock guard(lock_);
  classGrid_ = std::move(reader);
}

void Cursor::Draw(int32_t x, int32_t y) {
  CAutoLock guard(lock_);
  if (!sprite_ && CursorImageIndex.load() == 0) {
    // The screen cell under the mouse (integer division toward zero).
    const int32_t column = (x + 32) / 32;
    // Mouse (100, 50) gives column 132 / 32 = 4 and row 42 / 16 = 2. Rounding toward zero puts y
    // from 0 to 23 in row 0.
    const int32_t row = (y - 8) / 16;
    const std::optional<int32_t> cls = classGrid_ ? classGrid_(column, row) : std::nullopt;
    // Without a reader, for a cell outside the grid or for a class outside the table, image 0 is
    // drawn.
    DrawImage(cls && *cls >= 0 && *cls < CursorImages::kCount ? *cls : 0, x, y);
    return;
  }
  if (sprite_) {
    const Rect screen{0, 0, kScreenWidth, kScreenHeight};
    DrawOptions options;
    options.clip = &screen;
    options.flags = DrawOptions::kPlaced;
    sprite_->Draw(x + hotX_, y + hotY_, &options);
    return;
  }
  // The finger stays until other code changes the index; any other nonzero value is overwritten
  // with the current arrow.
  if (CursorImageIndex.load() != kFinger) {
    CursorImageIndex = static_cast<int8_t>(ArrowCursorBase + Direction(x, y));
  }
  DrawImage(CursorImageIndex.load(), x, y);
}

void Cursor::DrawImage(int32_t index, int32_t x, int32_t y) {
  const SurfacePtr image = images_.Image(index);
  if (!image) return;
  // The picture's top-left corner at the mouse point, cut at the screen.
  const int32_t left = std::max(x, 0);
  const int32_t top = std::max(y, 0);
  const int32_t right = std::min({x + kWidth, x + int32_t(image->Width()), kScreenWidth});
  const int32_t bottom = std::min({y + kHeight, y + int32_t(image->Height()), kScreenHeight});
  if (right <= left || bottom <= top) return;
  // The source rectangle is relative to the picture. At x = -10 a picture 40 wide is drawn at
  // screen column 0 from its columns 10 to 39.
  const Rect source{left - x, top - y, right - x, bottom - y};
  BackSurface->BltFast(uint32_t(left), uint32_t(top), image.get(), &source,
                       DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
}

int32_t Cursor::Direction(int32_t x, int32_t y) {
  // The screen centre (320, 240) becomes (0, 0); both axes run -960 to 960.
  const int32_t X = 3 * x - 960;
  const int32_t Y = 4 * y - 960;
  if (Y > 0) {
    // Mouse (480, 260) gives X = 480 and Y = 80; 480 is more than 160, so the direction is 3,
    // right.
    if (X > 0) return X > 2 * Y ? 3 : Y > 2 * X ? 5 : 4;
    return -X > 2 * Y ? 7 : Y > -2 * X ? 5 : 6;
  }
  if (X > 0) return X > -2 * Y ? 3 : -Y > 2 * X ? 1 : 2;
  // The exact centre passes none of the strict comparisons and gives 8.
  return -X > -2 * Y ? 7 : -Y > -2 * X ? 1 : 8;
}
