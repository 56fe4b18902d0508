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

// A coil of rope seen from above: three turns and a loose end.
DemoPicture Rope() {
  DemoPicture p(24, 18);
  p.Shadow(12, 14, 10, 3);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 24; ++x) {
      const double dx = (x - 11.5) / 11, dy = (y - 7.5) / 7.5;
      const double d = std::sqrt(dx * dx + dy * dy);
      if (d > 1 || d < 0.3) continue;
      const int turn = int(d * 6) % 2;
      p.Set(x, y, DemoRamp(2, turn ? 22 - int(d * 6) : 14 - int(d * 4)));
    }
  for (int x = 16; x < 24; ++x) p.Set(x, 15 + (x % 3 == 0), DemoRamp(2, 20));
  return p;
}

// A round flask of red drink with a cork.
DemoPicture Potion() {
  DemoPicture p(14, 20);
  p.Shadow(7, 17, 6, 2);
  p.Fill(5, 0, 4, 3, DemoRamp(2, 16));  // the cork
  p.Fill(5, 3, 4, 4, DemoRamp(0, 22));  // the neck
  for (int y = 7; y < 18; ++y)
    for (int x = 0; x < 14; ++x) {
      const double dx = (x - 6.5) / 6.5, dy = (y - 12) / 5.5;
      if (dx * dx + dy * dy > 1) continue;
      const bool glint = x == 4 && y >= 9 && y <= 11;
      p.Set(x, y, glint ? 253 : DemoRamp(4, 24 - (y - 7) - (x > 8 ? 3 : 0)));
    }
  return p;
}

// A rounded iron helmet with a nose guard and a rim of rings.
DemoPicture Helmet() {
  DemoPicture p(24, 22);
  p.Shadow(12, 19, 10, 2);
  for (int y = 0; y < 18; ++y)
    for (int x = 0; x < 24; ++x) {
      const double dx = (x - 11.5) / 11.5, dy = (y - 14.0) / 14.0;
      if (y > 14 || dx * dx + dy * dy > 1) continue;
      p.Set(x, y, DemoRamp(0, 24 - y / 2 - (x > 14 ? 4 : 0)));
    }
  for (int x = 0; x < 24; ++x) p.Set(x, 15, DemoRamp(0, (x % 2) ? 12 : 26));
  for (int x = 1; x < 23; ++x) p.Set(x, 16, DemoRamp(0, (x % 2) ? 26 : 12));
  p.Fill(11, 6, 2, 12, DemoRamp(0, 28));  // the nose guard
  return p;
}

// A gold ring with a blue stone, low enough for the ring slots.
DemoPicture Ring() {
  DemoPicture p(12, 10);
  p.Shadow(6, 8, 5, 1);
  for (int y = 1; y < 9; ++y)
    for (int x = 0; x < 12; ++x) {
      const double dx = (x - 5.5) / 5.5, dy = (y - 5.0) / 4.0;
      const double d = dx * dx + dy * dy;
      if (d <= 1 && d >= 0.35) p.Set(x, y, DemoRamp(5, 26 - y));
    }
  p.Fill(4, 0, 4, 3, DemoRamp(3, 26));
  return p;
}

// A leather belt with a brass buckle, low enough for the belt slot.
DemoPicture Belt() {
  DemoPicture p(24, 10);
  p.Shadow(12, 8, 11, 1);
  for (int y = 2; y < 7; ++y)
    for (int x = 0; x < 24; ++x) p.Set(x, y, DemoRamp(2, 12 + (y == 2 ? 6 : 0) + (x % 5 == 0)));
  for (int y = 1; y < 8; ++y)
    for (int x = 9; x < 15; ++x)
      if (y == 1 || y == 7 || x == 9 || x == 14) p.Set(x, y, DemoRamp(5, 24));
  p.Fill(11, 3, 2, 3, DemoRamp(5, 28));  // the tongue
  return p;
}

DemoPicture PictureOf(int32_t type, const std::string& name) {
  if (type == kDemoRopeType) return Rope();
  if (type == kDemoPotionType) return Potion();
  if (type == kDemoHelmetType) return Helmet();
  if (type == kDemoRingType) return Ring();
  if (type == kDemoBeltType) return Belt();
  if (type == 15) return Door(0);
  if (type == 16) return Door(8);
  if (type >= 18 && type <= 26) return Door(type - 17);  // the doors' opening frames
  if (type >= 190 && type <= 200) return Flame(type - 190, 24, 24, 4);
  if (type >= 214 && type <= 234) return Flame(type - 214, 12, 36, 5);
  if (type >= 297 && type <= 322) return Portal(type - 297);
  return Item(name);
}

}  // namespace

void AddDemoObjectSprite(SpritePackWriter& pack, int32_t type) {
  const std::string name = ObjectCatalogue::SpriteName(type);
  if (name.empty()) return;
  const DemoPicture p = PictureOf(type, name);
  p.AddStanding(pack, name, p.width / 2, p.height);
}

void AddDemoObjectArt(SpritePackWriter& pack, const std::vector<SpritePackWriter>& others) {
  // Some types share a name ("Misc1 4", "Chest"), some the tile art's.
  std::set<std::string> written;
  for (const SpritePackWriter& other : others)
    for (const std::string& name : other.Names()) written.insert(platform::AsciiLowered(name));
  for (int32_t type = 0; type < ObjectCatalogue::kSpriteCount; ++type) {
    const std::string name = ObjectCatalogue::SpriteName(type);
    if (name.empty() || !written.insert(platform::AsciiLowered(name)).second) continue;
    AddDemoObjectSprite(pack, type);
  }
}

}  // namespace tools
