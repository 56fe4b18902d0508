#include <algorithm>
#include <cmath>

#include "tools/DemoArt.h"
#include "tools/DemoPanelArt.h"
#include "tools/DemoPicture.h"

namespace tools {

namespace {

constexpr int kW = kBackpackWidth;
constexpr int kH = kBackpackHeight;
constexpr uint8_t kDark = 251;

// Inside a rectangle whose corners are rounded by r.
bool InRounded(int x, int y, int left, int top, int right, int bottom, int r) {
  if (x < left || x >= right || y < top || y >= bottom) return false;
  const int cx = std::clamp(x, left + r, right - 1 - r);
  const int cy = std::clamp(y, top + r, bottom - 1 - r);
  const int dx = x - cx, dy = y - cy;
  return dx * dx + dy * dy <= r * r;
}

// The bag: its body and the gathered neck above it.
bool InBody(int x, int y) {
  return InRounded(x, y, 50, 96, 310, 380, 44);
}
bool InNeck(int x, int y) {
  if (y < 46 || y >= 100) return false;
  const double t = (y - 46) / 54.0;
  const double half = 58 + t * 34;
  return std::abs(x - 179.5) <= half;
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
    for (int x = 0; x < kW; ++x)
      if (InBody(x, y) || InNeck(x, y)) bag.Set(x, y, Leather(x, y));
  // The drawstring where the neck is gathered, and the stitches round the body.
  for (int x = 84; x < 276; ++x) {
    bag.Set(x, 98, kDark);
    bag.Set(x, 99, (x / 3) % 2 ? panel::kGold : kDark);
    bag.Set(x, 100, kDark);
  }
  for (int y = 104; y < 372; ++y)
    for (int x = 58; x < 302; ++x) {
      const bool onSeam =
          InRounded(x, y, 58, 104, 302, 372, 36) && !InRounded(x, y, 59, 105, 301, 371, 35);
      if (onSeam && (x + y) % 6 < 3) bag.Set(x, y, kDark);
    }
  // The mouth of the bag round the item area, which the box fills, and the
  // plate of the money caption below the bag.
  panel::Sunken(bag, 71, 144, 211, 169);
  panel::Sunken(bag, 8, 384, 152, 28);
  panel::AddPicture(pack, "BackPack", bag, true);
  panel::AddPicture(pack, "BackPackOutline", panel::ActiveFrame(kW, kH), true);
}

}  // namespace tools
