#include <cstdlib>

#include "tools/DemoArt.h"
#include "tools/DemoPanelArt.h"
#include "tools/DemoPicture.h"

namespace tools {

namespace {

constexpr int kW = kScrollWidth;
constexpr int kH = kScrollHeight;
constexpr int kRoll = 8;   // height of each rolled end
constexpr int kInset = 8;  // the sheet is narrower than its rolls
constexpr uint8_t kEdge = 252;
constexpr uint8_t kLight = 253;

uint8_t Parchment(int x, int y) {
  // Faint fibres across the sheet, the same at every run.
  const int grain = static_cast<int>(DemoNameHash(std::to_string(x / 5 + 97 * (y / 3))) % 3);
  return DemoRamp(5, 24 + grain);
}

// A rolled end across the whole width: darker at its rims, rounded at its
// ends (those corners stay transparent).
void Roll(DemoPicture& p, int top) {
  for (int y = top; y < top + kRoll; ++y) {
    const int fromMiddle = std::abs(2 * (y - top) - (kRoll - 1));
    const int cut = fromMiddle / 2;
    for (int x = cut; x < kW - cut; ++x) p.Set(x, y, DemoRamp(2, 20 - 2 * fromMiddle));
  }
}

// A raised panel with a dark rim, for a control that shows a caption or a sign.
void Panel(DemoPicture& p, int left, int top, int right, int bottom, int shade) {
  p.Fill(left, top, right - left, bottom - top, kEdge);
  p.Fill(left + 1, top + 1, right - left - 2, bottom - top - 2, DemoRamp(2, shade));
  p.Fill(left + 1, top + 1, right - left - 2, 1, DemoRamp(2, shade + 6));
}

void Triangle(DemoPicture& p, int cx, int cy, bool up) {
  for (int row = 0; row < 7; ++row) {
    const int y = up ? cy - 3 + row : cy + 3 - row;
    for (int x = cx - row; x <= cx + row; ++x) p.Set(x, y, kLight);
  }
}

}  // namespace

void AddDemoTradeArt(SpritePackWriter& pack) {
  DemoPicture scroll(kW, kH);
  for (int y = kRoll; y < kH - kRoll; ++y)
    for (int x = kInset; x < kW - kInset; ++x) {
      const bool rim = x < kInset + 2 || x >= kW - kInset - 2;
      scroll.Set(x, y, rim ? kEdge : Parchment(x, y));
    }
  Roll(scroll, 0);
  Roll(scroll, kH - kRoll);
  // The list's sheet with a thin frame just outside the list's rectangle.
  scroll.Fill(64, 31, 227, 167, kEdge);
  scroll.Fill(65, 32, 225, 165, DemoRamp(5, 29));
  // The scroll areas above and below it.
  Panel(scroll, 161, 8, 185, 32, 10);
  Triangle(scroll, 173, 20, true);
  Panel(scroll, 161, 205, 185, 229, 10);
  Triangle(scroll, 173, 217, false);
  // "+" and "-", then the two buttons the box writes its captions on.
  Panel(scroll, 302, 82, 328, 108, 12);
  scroll.Fill(309, 94, 12, 2, kLight);
  scroll.Fill(314, 89, 2, 12, kLight);
  Panel(scroll, 338, 82, 364, 108, 12);
  scroll.Fill(345, 94, 12, 2, kLight);
  Panel(scroll, 300, 65, 364, 81, 6);
  Panel(scroll, 300, 107, 364, 123, 6);
  // A dark band under the money and total labels.
  Panel(scroll, 62, 236, 330, 258, 4);
  SpritePackWriter::Sprite header;
  header.width = kW;
  header.height = kH;
  header.colorKeyed = 1;
  header.colorKey = kDemoTransparent;
  pack.AddRaw("Scroll", header, scroll.pixels);

  panel::AddPicture(pack, "ScrollOutline", panel::ActiveFrame(kW, kH), true);
}

}  // namespace tools
