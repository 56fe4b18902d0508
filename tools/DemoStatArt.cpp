#include <array>

#include "tools/DemoArt.h"
#include "tools/DemoPanelArt.h"
#include "tools/DemoPicture.h"

namespace tools {

namespace {

constexpr int kW = kStatBoxWidth;
constexpr int kH = kStatBoxHeight;

struct Frame {
  int left, top, right, bottom;
};

// Where the sheet draws the worn items, box-relative (right and bottom outside).
constexpr std::array<Frame, 13> kSlots = {{{269, 76, 298, 106},
                                           {269, 124, 298, 154},
                                           {269, 28, 298, 58},
                                           {310, 220, 340, 250},
                                           {399, 172, 428, 202},
                                           {399, 28, 428, 58},
                                           {269, 172, 298, 202},
                                           {269, 220, 298, 250},
                                           {352, 220, 382, 250},
                                           {399, 220, 428, 233},
                                           {399, 236, 428, 250},
                                           {399, 124, 428, 154},
                                           {399, 76, 428, 106}}};

// A sunken field whose inside is the rectangle.
void Field(DemoPicture& p, const Frame& f) {
  panel::Sunken(p, f.left - 1, f.top - 1, f.right - f.left + 2, f.bottom - f.top + 2);
}

// The figure between the slots, a little lighter than the panel.
bool InFigure(int x, int y) {
  const double hx = x - 348.5, hy = y - 44.5;
  if (hx * hx + hy * hy <= 14 * 14) return true;               // head
  if (y >= 62 && y < 150 && x >= 322 && x < 375) return true;  // body
  if (y >= 66 && y < 150) {                                    // arms
    const double spread = (y - 66) * 0.25;
    if (x >= 306 - spread && x < 320 - spread) return true;
    if (x >= 377 + spread && x < 391 + spread) return true;
  }
  if (y >= 150 && y < 214 && ((x >= 326 && x < 346) || (x >= 351 && x < 371))) return true;
  return false;
}

}  // namespace

void AddDemoStatArt(SpritePackWriter& pack) {
  DemoPicture sheet(kW, kH);
  panel::Ground(sheet, 2);
  // The figure among the slots, a little lighter than the ground.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (InFigure(x, y)) sheet.Set(x, y, DemoRamp(2, 13));
  // The list, the points label's band, and a groove between the halves.
  Field(sheet, {15, 15, 165, 215});
  Field(sheet, {14, 251, 189, 271});
  sheet.Fill(252, 12, 1, 266, panel::kOutline);
  sheet.Fill(253, 12, 1, 266, DemoRamp(2, 16));
  for (const Frame& slot : kSlots) Field(sheet, slot);
  panel::AddPicture(pack, "LargeStatBox", sheet, false);
}

}  // namespace tools
