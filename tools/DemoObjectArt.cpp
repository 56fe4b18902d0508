#include "tools/DemoObjectArt.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "platform/AsciiCase.h"
#include "tools/DemoPicture.h"
#include "world/ObjectCatalogue.h"

namespace tools {

namespace {

// A door: a frame of stone and a wooden leaf that is `open` eighths open.
DemoPicture Door(int open) {
  DemoPicture p(32, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 32; ++x) {
      const bool frame = x < 3 || x >= 29 || y < 3;
      if (frame) p.Set(x, y, DemoRamp(0, 10 + (x + y) % 5));
    }
  const int leaf = 26 - open * 3;
  for (int y = 3; y < 64; ++y)
    for (int x = 3; x < 3 + std::max(leaf, 0); ++x) p.Set(x, y, DemoRamp(2, 8 + (y / 4) % 6));
  return p;
}

// A flame of frame f over a stand: torches, the camp fire.
DemoPicture Flame(int f, int width, int height, int ramp) {
  DemoPicture p(width, height);
  p.Shadow(width / 2, height - 3, width / 2 - 1, 2);
  for (int y = height * 2 / 3; y < height - 2; ++y)
    for (int x = width / 2 - 1; x <= width / 2 + 1; ++x) p.Set(x, y, DemoRamp(0, 6));
  const double sway = std::sin(f * 0.9) * 1.5;
  for (int y = 0; y < height * 2 / 3; ++y) {
    const double t = double(y) / (height * 2 / 3);
    const double half = (width / 2.0 - 1) * std::sin(t * 3.14159);
    for (int x = 0; x < width; ++x)
      if (std::abs(x - width / 2.0 - sway * (1 - t)) <= half)
        p.Set(x, y, DemoRamp(ramp, 30 - int((1 - t) * 14) - (x + f) % 3));
  }
  return p;
}

// A ring of the portal, turning with the frame.
DemoPicture Portal(int f) {
  DemoPicture p(40, 48);
  p.Shadow(20, 44, 16, 3);
  for (int y = 0; y < 44; ++y)
    for (int x = 0; x < 40; ++x) {
      const double dx = (x - 19.5) / 18, dy = (y - 21.5) / 21;
      const double d = std::sqrt(dx * dx + dy * dy);
      if (d > 1 || d < 0.6) continue;
      const double angle = std::atan2(dy, dx) * 4 + f * 0.5;
      p.Set(x, y, DemoRamp(6, 14 + int(8 * std::sin(angle))));
    }
  return p;
}

// Any other item: a small rounded figure of its own colour and size.
DemoPicture Item(const std::string& name) {
  const uint32_t h = DemoNameHash(name);
  const int w = 10 + int(h % 12), tall = 8 + int((h >> 4) % 18);
  DemoPicture p(w + 4, tall + 4);
  p.Shadow(p.width / 2, p.height - 3, w / 2, 2);
  const int ramp = int((h >> 9) % 8);
  for (int y = 0; y < tall; ++y)
    for (int x = 2; x < 2 + w; ++x) {
      const bool corner = (y < 2 || y >= tall - 2) && (x < 4 || x >= w);
      if (!corner) p.Set(x, y, DemoRamp(ramp, 10 + (x * 7 + y * 3) % 14));
    }
  return p;
}

DemoPicture PictureOf(int32_t type, const std::string& name) {
  if (type == 15) return Door(0);
  if (type == 16) return Door(8);
  if (type >= 18 && type <= 26) return Door(type - 17);  // the doors' opening frames
  if (type >= 190 && type <= 200) return Flame(type - 190, 24, 24, 4);
  if (type >= 214 && type <= 234) return Flame(type - 214, 12, 36, 5);
  if (type >= 297 && type <= 322) return Portal(type - 297);
  return Item(name);
}

}  // namespace

void AddDemoObjectArt(SpritePackWriter& pack, const std::vector<SpritePackWriter>& others) {
  // Some types share a name ("Misc1 4", "Chest"), some the tile art's.
  std::set<std::string> written;
  for (const SpritePackWriter& other : others)
    for (const std::string& name : other.Names()) written.insert(platform::AsciiLowered(name));
  for (int32_t type = 0; type < ObjectCatalogue::kSpriteCount; ++type) {
    const std::string name = ObjectCatalogue::SpriteName(type);
    if (name.empty() || !written.insert(platform::AsciiLowered(name)).second) continue;
    const DemoPicture p = PictureOf(type, name);
    p.AddStanding(pack, name, p.width / 2, p.height);
  }
}

}  // namespace tools
