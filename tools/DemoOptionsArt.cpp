#include "tools/DemoArt.h"
#include "tools/DemoPanelArt.h"
#include "tools/DemoPicture.h"

namespace tools {

namespace {

// The tops of the rows the options box writes its captions on, each row as
// tall as a "64x16 Button" plus a rim.
constexpr int kFirstRow = 61;
constexpr int kRowPitch = 20;
constexpr int kRowHeight = 18;

void Row(DemoPicture& pic, int left, int right, int row) {
  panel::Sunken(pic, left, kFirstRow + row * kRowPitch - 1, right - left, kRowHeight);
}

}  // namespace

void AddDemoOptionsArt(SpritePackWriter& pack) {
  DemoPicture pic(kOptionsWidth, kOptionsHeight);
  panel::Ground(pic, 3);
  panel::CentredLabel(pic, 0, 14, kOptionsWidth, 20, {"OPTIONS"}, panel::kCream);
  // The left column: music, sound, dithering, pages and shouts with their
  // steps and switches; the right one: brightness, the CD and the target lock.
  for (int row = 0; row < 5; ++row) Row(pic, 44, 196, row);
  for (int row : {0, 2, 3}) Row(pic, 194, 346, row);
  // The sill under the quit and return buttons.
  panel::Raised(pic, 44, 157, 176, 24, 3);
  panel::AddPicture(pack, "Escape", pic, true);
  panel::AddPicture(pack, "EscapeO", panel::ActiveFrame(kOptionsWidth, kOptionsHeight), true);
}

}  // namespace tools
