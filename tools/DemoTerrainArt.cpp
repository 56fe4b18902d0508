#include "tools/DemoTerrainArt.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string_view>

#include "tilemap/TileCatalogue.h"
#include "tools/DemoPicture.h"

namespace tools {

namespace {

constexpr int kTileW = 32;
constexpr int kTileH = 16;
constexpr double kTwoPi = 6.283185307179586;

// The palette's hue ramps (DemoPaletteRgb).
enum Ramp {
  kGrey = 0,
  kGreen = 1,
  kBrown = 2,
  kBlue = 3,
  kRed = 4,
  kSand = 5,
  kPurple = 6,
  kCyan = 7
};

int Wrap(int v, int n) {
  return ((v % n) + n) % n;
}

// A tile cut at (ox, oy) out of a picture given pixel by pixel.
std::vector<uint8_t> Cut(int ox, int oy, const std::function<uint8_t(int, int)>& at) {
  std::vector<uint8_t> px(kTileW * kTileH);
  for (int y = 0; y < kTileH; ++y)
    for (int x = 0; x < kTileW; ++x) px[y * kTileW + x] = at(ox + x, oy + y);
  return px;
}

// The number a name ends with, 0 when none.
int TrailingNumber(std::string_view name) {
  size_t digits = name.size();
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) --digits;
  int n = 0;
  for (size_t i = digits; i < name.size() && i < digits + 6; ++i) n = n * 10 + (name[i] - '0');
  return n;
}

// Stones laid in courses as a wall's bricks are, seen from above: courses
// `courseH` high, stones `stoneW` long, every other course shifted by half a
// stone, in a block of periodX x periodY pixels that repeats (periodY holds
// an even number of courses). Where (x, y) lies: its stone's number, and
// whether it is on a joint or on the stone's lit or shaded rim.
struct Stone {
  uint32_t id;
  bool joint;
  bool litRim;
  bool shadedRim;
};
Stone StoneAt(int x, int y, int courseH, int stoneW, int periodX, int periodY) {
  const int py = Wrap(y, periodY);
  const int course = py / courseH, ly = py % courseH;
  const int shifted = Wrap(x + (course % 2) * (stoneW / 2), periodX);
  const int index = shifted / stoneW, lx = shifted % stoneW;
  Stone s;
  s.id = static_cast<uint32_t>(course * 1000 + index);
  // A rounded corner reads as a stone, not as a slab.
  const bool corner = (lx == 0 || lx == stoneW - 2) && (ly == 0 || ly == courseH - 2);
  s.joint = lx == stoneW - 1 || ly == courseH - 1 || corner;
  s.litRim = !s.joint && (ly == 0 || lx == 0);
  s.shadedRim = !s.joint && (ly == courseH - 2 || lx == stoneW - 2);
  return s;
}

// Laid stones of one ramp, each of its own shade: the roads, the square,
// the halls.
uint8_t Paving(int x, int y, int courseH, int stoneW, int periodX, int periodY, int ramp, int step,
               int jointRamp, int jointStep, uint32_t seed) {
  const Stone s = StoneAt(x, y, courseH, stoneW, periodX, periodY);
  if (s.joint) return DemoRamp(jointRamp, jointStep);
  const int shade = int(DemoPointHash(int(s.id), 0, seed) % 5) - 2;
  const int grain = DemoPointHash(Wrap(x, periodX), Wrap(y, periodY), seed + 1) % 9 == 0 ? -1 : 0;
  return DemoRamp(ramp, step + shade + grain + (s.litRim ? 2 : 0) - (s.shadedRim ? 2 : 0));
}

// --- terrain grids -----------------------------------------------------------

enum class Ground { Grass, Earth, Water, Rock, Hall };
struct GridLook {
  const char* grid;
  Ground ground;
  int ramp;
  int step;
};
constexpr GridLook kGridLooks[] = {
    {"GreenGrass", Ground::Grass, kGreen, 13},
    {"Grass", Ground::Grass, kGreen, 9},
    {"DGrass", Ground::Grass, kSand, 11},
    {"EarthTile", Ground::Earth, kBrown, 12},
    {"Water", Ground::Water, kBlue, 11},
    {"HardRock", Ground::Rock, kGrey, 11},
    {"CavernFloor", Ground::Rock, kPurple, 9},
    {"DungeonRockFloor", Ground::Hall, kGrey, 7},
    {"DungeonFloorOverHeadLight1", Ground::Hall, kSand, 13},
    {"DungeonFloorOverHead2", Ground::Hall, kGrey, 12},
};

uint8_t GroundAt(const GridLook& look, int x, int y, int w, int h) {
  const uint32_t seed = DemoNameHash(look.grid);
  const double broad = DemoNoise(x, y, 16, w, h, seed) - 0.5;
  const double fine = DemoNoise(x, y, 8, w, h, seed + 1) - 0.5;
  const uint32_t speck = DemoPointHash(Wrap(x, w), Wrap(y, h), seed + 2);
  // The broad shading stays faint, so the block's repeat does not show.
  int step = look.step + int(std::lround(broad * 4 + fine * 3));
  switch (look.ground) {
    case Ground::Grass: {
      // Blades two pixels tall, lighter than the ground, and dark gaps.
      const uint32_t below = DemoPointHash(Wrap(x, w), Wrap(y + 1, h), seed + 2);
      if (speck % 9 == 0) step += 4;
      if (below % 9 == 0) step += 3;
      if (speck % 13 == 1) step -= 3;
      return DemoRamp(look.ramp, step);
    }
    case Ground::Earth:
      if (speck % 61 == 0) return DemoRamp(kGrey, 12);  // a pebble
      if (speck % 61 == 1) return DemoRamp(look.ramp, look.step + 6);
      if (speck % 11 == 2) step -= 2;
      return DemoRamp(look.ramp, step);
    case Ground::Water: {
      // Rows of small waves that drift with the broad noise; their crests light.
      const double wave = std::sin(kTwoPi * (3.0 * x / w + 9.0 * y / h) + 5 * broad);
      if (wave > 0.93) return DemoRamp(look.ramp, look.step + 9);
      return DemoRamp(look.ramp, look.step + int(std::lround(wave * 2 + broad * 3)));
    }
    case Ground::Rock: {
      // Cracks where the fine noise crosses its middle, facets lit from the top left.
      // Cracks: where a noise crosses its middle, broken off by another.
      const double crack = DemoNoise(x, y, 16, w, h, seed + 3);
      if (std::abs(crack - 0.5) < 0.02 && DemoNoise(x, y, 16, w, h, seed + 4) > 0.5)
        return DemoRamp(look.ramp, look.step - 5);
      const double rise =
          DemoNoise(x, y, 8, w, h, seed + 1) - DemoNoise(x - 1, y - 1, 8, w, h, seed + 1);
      return DemoRamp(look.ramp, step + (rise > 0.02 ? 2 : rise < -0.02 ? -2 : 0));
    }
    case Ground::Hall:
      return Paving(x, y, 8, 16, w, h, look.ramp, step, kGrey,
                    look.step - 4 < 1 ? 1 : look.step - 4, seed);
  }
  return DemoRamp(look.ramp, step);
}

// --- floors ------------------------------------------------------------------

bool StartsWith(std::string_view name, std::string_view prefix) {
  return name.substr(0, prefix.size()) == prefix;
}

// A piece of a block of `across` x `down` tiles: its column and row (from 0)
// from its number (from 1), row after row.
void PartOf(int number, int across, int& column, int& row) {
  const int n = std::max(number, 1) - 1;
  column = n % across;
  row = (n / across) % std::max(1, across);
}

std::vector<uint8_t> Planks(int variant, bool separation) {
  // Planks four pixels wide along the rows, each with one butt joint of its
  // own; the rows meet the next tile's rows, whatever its variant.
  return Cut(0, 0, [&](int x, int y) {
    const int plank = y / 4;
    if (y % 4 == 3) return DemoRamp(kBrown, 5);
    const uint32_t h = DemoPointHash(plank, variant, 77);
    const int joint = 4 + int(h % 24);
    if (x == joint) return DemoRamp(kBrown, 6);
    if (separation && (x == 15 || x == 16)) return DemoRamp(kBrown, x == 15 ? 7 : 9);
    const int segment = x < joint ? 0 : 1;
    const int shade = int(DemoPointHash(plank * 2 + segment, variant, 78) % 4) - 1;
    const bool grain = DemoPointHash(x / 3, y, variant + 79) % 6 == 0;
    return DemoRamp(kBrown, 14 + shade - (grain ? 2 : 0) + (y % 4 == 0 ? 1 : 0));
  });
}

std::vector<uint8_t> Sand(int variant) {
  return Cut(0, 0, [&](int x, int y) {
    const double ripple = std::sin(kTwoPi * (double(x) / kTileW + 2.0 * y / kTileH));
    const uint32_t h = DemoPointHash(x, y, 500 + variant);
    const int speck = h % 23 == 0 ? 3 : h % 23 == 1 ? -3 : 0;
    return DemoRamp(kSand, 16 + int(std::lround(ripple * 1.5)) + speck);
  });
}

// Lava and ice: a crack pattern that every variant shares, so that they
// join, and spots of their own inside.
std::vector<uint8_t> Cracked(int variant, bool lava) {
  return Cut(0, 0, [&](int x, int y) {
    const double n = DemoNoise(x, y, 8, kTileW, kTileH, lava ? 31 : 32);
    const bool crack = std::abs(n - 0.5) < (lava ? 0.09 : 0.04);
    const bool inside = x > 3 && x < 28 && y > 2 && y < 13;
    const bool spot = inside && DemoPointHash(x / 3, y / 2, variant + (lava ? 600 : 700)) % 17 == 0;
    if (lava) {
      if (crack) return DemoRamp(kSand, 27 + int(DemoPointHash(x, y, 601) % 4));
      if (spot) return DemoRamp(kRed, 22);
      return DemoRamp(kRed, 9 + int(std::lround((n - 0.5) * 6)));
    }
    if (crack) return DemoRamp(kGrey, 30);
    if (spot) return DemoRamp(kCyan, 27);
    const double sheen = std::sin(kTwoPi * (double(x) / kTileW - double(y) / kTileH));
    return DemoRamp(kCyan, 23 + int(std::lround(sheen * 2)));
  });
}

std::vector<uint8_t> ShallowWater(int variant) {
  return Cut(0, 0, [&](int x, int y) {
    const double n = DemoNoise(x, y, 8, kTileW, kTileH, 41);
    const double wave = std::sin(kTwoPi * (double(x) / kTileW + 2.0 * y / kTileH) + 4 * n);
    const bool glint = DemoPointHash(x, y, 800 + variant) % 37 == 0;
    if (glint || wave > 0.95) return DemoRamp(kCyan, 24);
    return DemoRamp(kCyan, 12 + int(std::lround(wave * 1.5 + (n - 0.5) * 4)));
  });
}

// The dungeon halls' flagstones, a block of 5 x 5 tiles, lit by a torch at
// one lower corner of the block when `torch` is 1 (left) or 2 (right).
uint8_t HallStone(int x, int y, int torch) {
  constexpr int kW = 5 * kTileW, kH = 5 * kTileH;
  uint8_t stone = Paving(x, y, 10, 20, kW, kH, kGrey, 8, kGrey, 3, 900);
  if (torch == 0) return stone;
  const double sx = torch == 1 ? 0 : kW, sy = kH;
  const double d = std::hypot(x - sx, 2.0 * (y - sy));
  const double light = 1 - d / 110.0;
  if (light <= 0.12) return stone;
  const Stone s = StoneAt(x, y, 10, 20, kW, kH);
  return DemoRamp(kSand, (s.joint ? 5 : 9) + int(light * 14));
}

}  // namespace

std::vector<uint8_t> TerrainGridTile(const TerrainGrid& grid, int column, int row) {
  const int w = grid.columns * kTileW, h = grid.rows * kTileH;
  const GridLook* look = &kGridLooks[0];
  for (const GridLook& l : kGridLooks)
    if (std::string_view(l.grid) == grid.name) look = &l;
  return Cut((column - 1) * kTileW, (row - 1) * kTileH,
             [&](int x, int y) { return GroundAt(*look, x, y, w, h); });
}

std::vector<uint8_t> FloorTile(const std::string& name) {
  const int n = TrailingNumber(name);
  int column = 0, row = 0;
  if (StartsWith(name, "Floor: Wooden")) return Planks(n, name.find("Separation") != name.npos);
  if (StartsWith(name, "DesertTile")) return Sand(n);
  if (StartsWith(name, "Lava")) return Cracked(n, true);
  if (StartsWith(name, "Ice")) return Cracked(n, false);
  if (StartsWith(name, "ShaWat")) return ShallowWater(n);
  if (StartsWith(name, "Town Road: Dale")) {
    // The square: sandstone slabs, a block of 2 x 2 tiles.
    PartOf(n, 2, column, row);
    return Cut(column * kTileW, row * kTileH, [](int x, int y) {
      return Paving(x, y, 8, 16, 2 * kTileW, 2 * kTileH, kSand, 16, kBrown, 7, 100);
    });
  }
  if (StartsWith(name, "Town Road")) {
    // The street: grey cobbles, a block of 2 x 2 tiles.
    PartOf(n, 2, column, row);
    return Cut(column * kTileW, row * kTileH, [](int x, int y) {
      return Paving(x, y, 4, 8, 2 * kTileW, 2 * kTileH, kGrey, 14, kBrown, 6, 200);
    });
  }
  if (StartsWith(name, "Townrsmo")) {
    // A road of beaten earth with the ruts of carts down it, a block of 2 x 2
    // tiles.
    PartOf(n, 2, column, row);
    return Cut(column * kTileW, row * kTileH, [](int x, int y) {
      constexpr int kW = 2 * kTileW, kH = 2 * kTileH;
      const double noise = DemoNoise(x, y, 8, kW, kH, 300) - 0.5;
      const int band = Wrap(x, kTileW);
      const bool rut = band == 8 || band == 9 || band == 22 || band == 23;
      const uint32_t h = DemoPointHash(Wrap(x, kW), Wrap(y, kH), 301);
      if (h % 61 == 0) return DemoRamp(kGrey, 14);
      return DemoRamp(kBrown, 16 + int(std::lround(noise * 4)) - (rut ? 3 : 0));
    });
  }
  if (StartsWith(name, "srf")) {
    // Surf: foam lines over the water, a block of 2 x 2 tiles.
    PartOf(n, 2, column, row);
    return Cut(column * kTileW, row * kTileH, [](int x, int y) {
      constexpr int kW = 2 * kTileW, kH = 2 * kTileH;
      const double noise = DemoNoise(x, y, 8, kW, kH, 400) - 0.5;
      const double foam = std::sin(kTwoPi * (double(x) / kW + 3.0 * y / kH) + 3 * noise);
      if (foam > 0.8) return DemoRamp(kGrey, 27 + int(std::lround(noise * 4)));
      return DemoRamp(kBlue, 13 + int(std::lround(foam * 2)));
    });
  }
  if (StartsWith(name, "Rockflor")) {
    // Flagstones, a block of 3 x 3 tiles.
    PartOf(n, 3, column, row);
    return Cut(column * kTileW, row * kTileH, [](int x, int y) {
      return Paving(x, y, 12, 24, 3 * kTileW, 3 * kTileH, kGrey, 11, kGrey, 5, 500);
    });
  }
  // The halls' floor: "Dtm R C", and the same stones lit by a torch,
  // "DungeonFloorTorchR C" and "DungeonFloorTorchLeft (C, R)".
  int r = 0, c = 0, torch = 0;
  if (std::sscanf(name.c_str(), "Dtm%d %d", &r, &c) == 2) {
    torch = 0;
  } else if (std::sscanf(name.c_str(), "DungeonFloorTorchLeft (%d, %d)", &c, &r) == 2) {
    torch = 2;
  } else if (std::sscanf(name.c_str(), "DungeonFloorTorch%d %d", &r, &c) == 2) {
    torch = 1;
  } else {
    // Any other floor: flagstones of its own shade.
    const int shade = int(DemoNameHash(name) % 5);
    return Cut(0, 0, [shade](int x, int y) {
      return Paving(x, y, 8, 16, kTileW, kTileH, kGrey, 9 + shade, kGrey, 4, 600);
    });
  }
  return Cut((std::clamp(c, 1, 5) - 1) * kTileW, (std::clamp(r, 1, 5) - 1) * kTileH,
             [torch](int x, int y) { return HallStone(x, y, torch); });
}

}  // namespace tools
