#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/DemoArt.h"
#include "tools/DemoPicture.h"

namespace tools {

namespace {

constexpr int kW = kBackpackWidth;
constexpr int kH = kBackpackHeight;
constexpr uint8_t kEdge = 252;
constexpr uint8_t kGold = 250;
constexpr uint8_t kDark = 251;

// Inside a rectangle whose corners are rounded by r.
bool InRounded(int x, int y, int left, int top, int right, int bottom, int r) {
  if (x < left || x >= right || y < top || y >= bottom) return false;
  const int cx = std::clamp(x, left + r, right - 1 - r);
  const int cy = std::clamp(y, top + r, bottom - 1 - r);
  const int dx = x - cx, dy = y - cy;
  return dx * dx + dy * dy <= r * r;
}

// The bag: its body, the gathered neck above it; then the money plate.
bool InBody(int x, int y) {
  return InRounded(x, y, 50, 96, 310, 380, 44);
}
bool InNeck(int x, int y) {
  if (y < 46 || y >= 100) return false;
  const double t = (y - 46) / 54.0;
  const double half = 58 + t * 34;
  return std::abs(x - 179.5) <= half;
}
bool InPlate(int x, int y) {
  return InRounded(x, y, 8, 384, 160, 412, 5);
}
bool InPicture(int x, int y) {
  return InBody(x, y) || InNeck(x, y) || InPlate(x, y);
}

uint8_t Leather(int x, int y) {
  const int grain = static_cast<int>(DemoNoise(x, y, 8, 360, 424, 0xBA6) * 4);
  const int round = static_cast<int>(std::abs(x - 180) / 22);  // darker towards the sides
  return DemoRamp(2, 16 + grain - round);
}

}  // namespace

void AddDemoBackpackArt(SpritePackWriter& pack) {
  DemoPicture bag(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      if (InPlate(x, y)) {
        const bool rim =
            !InPlate(x - 1, y) || !InPlate(x + 1, y) || !InPlate(x, y - 1) || !InPlate(x, y + 1);
        bag.Set(x, y, rim ? kGold : DemoRamp(0, 3));
      } else if (InBody(x, y) || InNeck(x, y)) {
        bag.Set(x, y, Leather(x, y));
      }
    }
  // The drawstring where the neck is gathered, and the stitches round the body.
  for (int x = 84; x < 276; ++x) {
    bag.Set(x, 98, kDark);
    bag.Set(x, 99, (x / 3) % 2 ? kGold : kDark);
    bag.Set(x, 100, kDark);
  }
  for (int y = 104; y < 372; ++y)
    for (int x = 58; x < 302; ++x) {
      const bool onSeam =
          InRounded(x, y, 58, 104, 302, 372, 36) && !InRounded(x, y, 59, 105, 301, 371, 35);
      if (onSeam && (x + y) % 6 < 3) bag.Set(x, y, kDark);
    }
  // The mouth of the bag round the item area, which the box fills.
  bag.Fill(70, 143, 213, 171, kEdge);
  bag.Fill(72, 145, 209, 167, DemoRamp(2, 4));
  SpritePackWriter::Sprite header;
  header.width = kW;
  header.height = kH;
  header.colorKeyed = 1;
  header.colorKey = kDemoTransparent;
  pack.AddRaw("BackPack", header, bag.pixels);

  // One pixel larger on every side: the frame traces the outside of the bag.
  DemoPicture outline(kW + 2, kH + 2);
  const auto inside = [](int x, int y) { return InPicture(x - 1, y - 1); };
  for (int y = 0; y < outline.height; ++y)
    for (int x = 0; x < outline.width; ++x) {
      if (inside(x, y)) continue;
      bool near1 = false, near2 = false;
      for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
          if (!inside(x + dx, y + dy)) continue;
          (std::abs(dx) <= 1 && std::abs(dy) <= 1 ? near1 : near2) = true;
        }
      if (near1)
        outline.Set(x, y, kGold);
      else if (near2)
        outline.Set(x, y, kEdge);
    }
  header.width = static_cast<uint16_t>(outline.width);
  header.height = static_cast<uint16_t>(outline.height);
  pack.AddRaw("BackPackOutline", header, outline.pixels);
}

}  // namespace tools
