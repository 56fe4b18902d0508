#include <array>
#include <cmath>

#include "tools/DemoArt.h"
#include "tools/DemoPicture.h"

namespace tools {

namespace {

constexpr int kW = kStatBoxWidth;
constexpr int kH = kStatBoxHeight;
constexpr uint8_t kEdge = 252;
constexpr uint8_t kGold = 250;
constexpr uint8_t kDark = 251;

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

// A sunken field: a frame one pixel outside the rectangle, dark inside.
void Field(DemoPicture& p, const Frame& f, uint8_t frame) {
  p.Fill(f.left - 1, f.top - 1, f.right - f.left + 2, f.bottom - f.top + 2, frame);
  p.Fill(f.left, f.top, f.right - f.left, f.bottom - f.top, DemoRamp(0, 2));
  p.Fill(f.left, f.top, f.right - f.left, 1, DemoRamp(0, 0));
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
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const int grain = static_cast<int>(DemoNoise(x, y, 10, 470, 290, 0x5747) * 5);
      const int edge = std::min(std::min(x, y), std::min(kW - 1 - x, kH - 1 - y));
      uint8_t v = DemoRamp(2, 6 + grain + (InFigure(x, y) ? 5 : 0));
      if (edge < 2)
        v = kEdge;
      else if (edge < 4)
        v = kDark;
      sheet.Set(x, y, v);
    }
  // The list, the points label's band, and a groove between the halves.
  Field(sheet, {15, 15, 165, 215}, kEdge);
  Field(sheet, {13, 250, 190, 272}, kEdge);
  sheet.Fill(252, 12, 2, 266, kDark);
  for (const Frame& slot : kSlots) Field(sheet, slot, kGold);
  SpritePackWriter::Sprite header;
  header.width = kW;
  header.height = kH;
  pack.AddRaw("LargeStatBox", header, sheet.pixels);
}

}  // namespace tools
