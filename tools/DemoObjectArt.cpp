#include "tools/DemoObjectArt.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "platform/AsciiCase.h"
#include "tools/NckEncoder.h"
#include "world/ObjectCatalogue.h"

namespace tools {

namespace {

constexpr uint8_t kTransparent = 0;
constexpr uint8_t kShadow = 1;

// Ramp r (0..7) at step s (0..30) of the demo palette.
uint8_t Ramp(int r, int s) {
  return static_cast<uint8_t>(2 + r * 31 + std::clamp(s, 0, 30));
}

struct Picture {
  int width;
  int height;
  std::vector<uint8_t> pixels;

  Picture(int w, int h) : width(w), height(h), pixels(size_t(w) * h, kTransparent) {}
  void Set(int x, int y, uint8_t v) {
    if (x >= 0 && y >= 0 && x < width && y < height) pixels[size_t(y) * width + x] = v;
  }
  // A flat oval shadow under the figure's foot.
  void Shadow(int cx, int cy, int rx, int ry) {
    for (int y = cy - ry; y <= cy + ry; ++y)
      for (int x = cx - rx; x <= cx + rx; ++x) {
        const double dx = double(x - cx) / rx, dy = double(y - cy) / ry;
        if (dx * dx + dy * dy <= 1.0) Set(x, y, kShadow);
      }
  }
};

// A door: a frame of stone and a wooden leaf that is `open` eighths open.
Picture Door(int open) {
  Picture p(32, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 32; ++x) {
      const bool frame = x < 3 || x >= 29 || y < 3;
      if (frame) p.Set(x, y, Ramp(0, 10 + (x + y) % 5));
    }
  const int leaf = 26 - open * 3;
  for (int y = 3; y < 64; ++y)
    for (int x = 3; x < 3 + std::max(leaf, 0); ++x) p.Set(x, y, Ramp(2, 8 + (y / 4) % 6));
  return p;
}

// A flame of frame f over a stand: torches, the camp fire.
Picture Flame(int f, int width, int height, int ramp) {
  Picture p(width, height);
  p.Shadow(width / 2, height - 3, width / 2 - 1, 2);
  for (int y = height * 2 / 3; y < height - 2; ++y)
    for (int x = width / 2 - 1; x <= width / 2 + 1; ++x) p.Set(x, y, Ramp(0, 6));
  const double sway = std::sin(f * 0.9) * 1.5;
  for (int y = 0; y < height * 2 / 3; ++y) {
    const double t = double(y) / (height * 2 / 3);
    const double half = (width / 2.0 - 1) * std::sin(t * 3.14159);
    for (int x = 0; x < width; ++x)
      if (std::abs(x - width / 2.0 - sway * (1 - t)) <= half)
        p.Set(x, y, Ramp(ramp, 30 - int((1 - t) * 14) - (x + f) % 3));
  }
  return p;
}

// A ring of the portal, turning with the frame.
Picture Portal(int f) {
  Picture p(40, 48);
  p.Shadow(20, 44, 16, 3);
  for (int y = 0; y < 44; ++y)
    for (int x = 0; x < 40; ++x) {
      const double dx = (x - 19.5) / 18, dy = (y - 21.5) / 21;
      const double d = std::sqrt(dx * dx + dy * dy);
      if (d > 1 || d < 0.6) continue;
      const double angle = std::atan2(dy, dx) * 4 + f * 0.5;
      p.Set(x, y, Ramp(6, 14 + int(8 * std::sin(angle))));
    }
  return p;
}

uint32_t Hash(const std::string& text) {
  uint32_t h = 2166136261u;
  for (char c : text) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  return h;
}

// Any other item: a small rounded figure of its own colour and size.
Picture Item(const std::string& name) {
  const uint32_t h = Hash(name);
  const int w = 10 + int(h % 12), tall = 8 + int((h >> 4) % 18);
  Picture p(w + 4, tall + 4);
  p.Shadow(p.width / 2, p.height - 3, w / 2, 2);
  const int ramp = int((h >> 9) % 8);
  for (int y = 0; y < tall; ++y)
    for (int x = 2; x < 2 + w; ++x) {
      const bool corner = (y < 2 || y >= tall - 2) && (x < 4 || x >= w);
      if (!corner) p.Set(x, y, Ramp(ramp, 10 + (x * 7 + y * 3) % 14));
    }
  return p;
}

void Add(SpritePackWriter& pack, const std::string& name, const Picture& p) {
  SpritePackWriter::Sprite header;
  header.kind = 2;
  header.width = uint16_t(p.width);
  header.height = uint16_t(p.height);
  // The foot stands on the centre of the cell (16, 8 from its corner).
  header.offsetX = int16_t(16 - p.width / 2);
  header.offsetY = int16_t(12 - p.height);
  header.mirrorOffsetX = header.offsetX;
  header.mirrorOffsetY = header.offsetY;
  pack.AddNck(name, header,
              NckEncoder::Encode(p.pixels.data(), p.width, p.height, kTransparent, kShadow));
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
    if (type == 15)
      Add(pack, name, Door(0));
    else if (type == 16)
      Add(pack, name, Door(8));
    else if (type >= 18 && type <= 26)  // the opening frames of the doors
      Add(pack, name, Door(type - 17));
    else if (type >= 190 && type <= 200)
      Add(pack, name, Flame(type - 190, 24, 24, 4));
    else if (type >= 214 && type <= 234)
      Add(pack, name, Flame(type - 214, 12, 36, 5));
    else if (type >= 297 && type <= 322)
      Add(pack, name, Portal(type - 297));
    else
      Add(pack, name, Item(name));
  }
}

}  // namespace tools
