#include "tools/DemoInventoryArt.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "tools/DemoPanelArt.h"

namespace tools {

namespace {

using namespace panel;

constexpr int kOriginX = 64;

struct Frame {
  int left, top, right, bottom;
};

// A well exactly over a frame given in screen pixels.
void Well(DemoPicture& pic, const Frame& f) {
  Sunken(pic, f.left - kOriginX, f.top, f.right - f.left, f.bottom - f.top);
}

// The cells of a grid: columns x lines of w x h on a pitch 3 pixels wider,
// cut at the grid's bottom.
void Cells(DemoPicture& pic, int left, int top, int columns, int lines, int w, int h, int bottom) {
  for (int c = 0; c < columns; ++c)
    for (int l = 0; l < lines; ++l) {
      const int y = top + l * (h + 3);
      Well(pic, {left + c * (w + 3), y, left + c * (w + 3) + w, std::min(y + h, bottom)});
    }
}

// The outline of a standing figure in the body area (305, 120, 405, 281).
void Body(DemoPicture& pic) {
  const int cx = 355 - kOriginX;
  auto inside = [&](int x, int y) {
    const double dx = x - cx;
    if (std::hypot(dx, y - 140.0) <= 14) return true;                                  // head
    if (y >= 154 && y < 160 && std::abs(dx) <= 6) return true;                         // neck
    if (y >= 160 && y < 222 && std::abs(dx) <= 22) return true;                        // body
    if (y >= 162 && y < 214 && std::abs(dx) >= 26 && std::abs(dx) <= 36) return true;  // arms
    if (y >= 222 && y < 276 && std::abs(dx) >= 3 && std::abs(dx) <= 18) return true;   // legs
    return false;
  };
  for (int y = 120; y < 281; ++y)
    for (int x = 305 - kOriginX; x < 405 - kOriginX; ++x) {
      if (!inside(x, y)) continue;
      const bool edge =
          !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
      pic.Set(x, y, edge ? kGold : DemoRamp(2, 9));
    }
}

DemoPicture NewEquipBox() {
  DemoPicture pic(576, 368);
  Ground(pic, 2);
  Label(pic, 76 - kOriginX, 20, "INVENTORY", kGold);
  // The attribute rows top to bottom: attributes 1, 2, 3, 5, 6, 4 and 7.
  struct Row {
    const char* name;
    int top, bottom;
  };
  const Row rows[] = {{"STRENGTH", 57, 70}, {"DEXTERITY", 102, 115}, {"CONSTITUTION", 147, 160},
                      {"WISDOM", 192, 206}, {"CHARISMA", 238, 251},  {"INTELLIGENCE", 283, 296},
                      {"LUCK", 328, 342}};
  for (const Row& row : rows) {
    Label(pic, 76 - kOriginX, row.top - 12, row.name, kCream);
    Sunken(pic, 115 - kOriginX, row.top - 2, 159 - 117 + 4, row.bottom - row.top + 4);
  }
  // The slots around the body, positions 0 to 15 but 5, 10 and 13.
  const Frame slots[] = {{412, 50, 469, 138},  {326, 292, 383, 350}, {183, 282, 210, 310},
                         {326, 50, 384, 108},  {412, 262, 469, 350}, {264, 282, 290, 310},
                         {223, 282, 250, 310}, {241, 156, 298, 244}, {412, 156, 469, 244},
                         {223, 323, 250, 350}, {264, 323, 290, 350}, {183, 323, 210, 350},
                         {175, 156, 232, 244}};
  for (const Frame& f : slots) Well(pic, f);
  Body(pic);
  // The carried items: 4 x 5 cells and the scroll column.
  Label(pic, 483 - kOriginX, 190, "BACKPACK", kGold);
  Cells(pic, 483, 202, 4, 5, 27, 27, 350);
  ScrollColumn(pic, 609 - kOriginX, 208, 227, 327, 346);
  // The ground and junk grids under their buttons, and the close button.
  Cells(pic, 493, 92, 2, 3, 27, 27, 178);
  Cells(pic, 564, 92, 2, 3, 28, 27, 178);
  LabelledButton(pic, 492 - kOriginX, 60, 551 - 492, 89 - 60, 1, {"DROP"});
  LabelledButton(pic, 563 - kOriginX, 60, 622 - 563, 90 - 60, 4, {"JUNK"});
  LabelledButton(pic, 592 - kOriginX, 13, 621 - 592, 42 - 13, 4, {"X"});
  return pic;
}

}  // namespace

void AddDemoInventoryArt(SpritePackWriter& pack) {
  AddPicture(pack, "NewEquipBox", NewEquipBox(), false);
}

}  // namespace tools
