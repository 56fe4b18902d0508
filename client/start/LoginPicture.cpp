/*
 * Paints the login picture once, in memory, and hands each caller the same bitmap. Draw fills the
 * palette first, giving each kind of surface its own run of shades, then paints from back to
 * front: sky, stars, moon, hills, tower, windows. Later shapes overwrite earlier ones, so the
 * order of the steps decides what hides what.
 */
#include "client/start/LoginPicture.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

#include "core/Random.h"

namespace {

using platform::DialogBitmap;
using platform::PaletteEntry;

constexpr uint32_t kWidth = 139;
constexpr uint32_t kHeight = 350;
constexpr int kHorizon = 250;

// Ranges of the palette, each a ramp of its own.
constexpr int kSky = 10, kSkyCount = 120;
constexpr int kFarHills = 130, kHillCount = 32;
constexpr int kNearHills = 162;
constexpr int kStone = 194, kStoneCount = 32;
// The last shade is 226 + 19 = 245, just below the standing colours at 246; a longer ramp would
// overwrite them.
constexpr int kLight = 226, kLightCount = 20;

// Integer blend: a at step 0, exactly b at step n - 1. The max keeps a one-step ramp from dividing
// by zero.
uint8_t Mix(int a, int b, int i, int n) {
  return static_cast<uint8_t>(a + (b - a) * i / std::max(1, n - 1));
}

void Ramp(std::array<PaletteEntry, 256>& p, int first, int count, PaletteEntry from,
          PaletteEntry to) {
  for (int i = 0; i < count; ++i)
    p[size_t(first + i)] = {Mix(from.red, to.red, i, count), Mix(from.green, to.green, i, count),
                            Mix(from.blue, to.blue, i, count), 0};
}

// A ridge line: the height of the hills above the horizon at column x.
int Ridge(int x, int base, int a, int b, int pa, int pb) {
  // Falls from 100 at t = 0 to about 0 at half the period, then climbs back; the double remainder
  // keeps t in range even for a negative v.
  auto wave = [](int v, int period) {
    const int t = ((v % period) + period) % period;
    return std::abs(2 * t - period) * 100 / period;  // 0..100, a triangle
  };
  return base + a * wave(x, pa) / 100 + b * wave(x + 17, pb) / 100;
}

DialogBitmap Draw() {
  DialogBitmap b;
  b.width = kWidth;
  b.height = kHeight;
  b.pixels.assign(size_t(kWidth) * kHeight, 0);
  for (uint32_t i = 0; i < platform::kStandingLowCount; ++i) {
    b.palette[i] = platform::kStandingColours[i];
    b.palette[platform::kStandingHighFirst + i] =
        platform::kStandingColours[platform::kStandingLowCount + i];
  }
  // Night above, dusk at the horizon.
  Ramp(b.palette, kSky, kSkyCount / 2, {8, 10, 40, 0}, {80, 40, 110, 0});
  Ramp(b.palette, kSky + kSkyCount / 2, kSkyCount / 2, {96, 44, 108, 0}, {240, 150, 70, 0});
  Ramp(b.palette, kFarHills, kHillCount, {70, 40, 90, 0}, {40, 24, 60, 0});
  Ramp(b.palette, kNearHills, kHillCount, {30, 24, 40, 0}, {12, 10, 18, 0});
  Ramp(b.palette, kStone, kStoneCount, {60, 56, 64, 0}, {16, 14, 20, 0});
  Ramp(b.palette, kLight, kLightCount, {255, 240, 160, 0}, {200, 110, 30, 0});

  auto at = [&](int x, int y) -> uint8_t& { return b.pixels[size_t(y) * kWidth + size_t(x)]; };
  // Row 125 gives 10 + 60 = 70, the first dusk shade; the cap at row 249 gives 10 + 119 = 129, one
  // below the far hills' shades.
  for (int y = 0; y < int(kHeight); ++y)
    for (int x = 0; x < int(kWidth); ++x)
      at(x, y) = static_cast<uint8_t>(kSky + std::min(y, kHorizon - 1) * kSkyCount / kHorizon);

  // Stars in the dark half, the same every time.
  Random random(0, 0x7FFF, 114);
  for (int i = 0; i < 60; ++i) {
    const int x = static_cast<int>(random.Next() % kWidth);
    const int y = static_cast<int>(random.Next() % (kHorizon / 2));
    at(x, y) = 255;
  }
  // The moon: a disc with a bite out of it.
  for (int y = 20; y < 50; ++y)
    for (int x = 90; x < 120; ++x) {
      // Lit within radius 12 of (105, 35) but outside radius 11 of (112, 30), which leaves a
      // crescent at the lower left.
      const int dx = x - 105, dy = y - 35, ex = x - 112, ey = y - 30;
      if (dx * dx + dy * dy < 144 && ex * ex + ey * ey >= 121) at(x, y) = 251;
    }

  for (int x = 0; x < int(kWidth); ++x) {
    // Rows count downwards, so a taller ridge starts at a smaller y: at x = 0 the height is 20 +
    // 50 + 1 = 71 and the far hills start at row 179.
    const int far = kHorizon - Ridge(x, 20, 50, 24, 90, 37);
    const int near = kHorizon + 30 - Ridge(x, 10, 40, 16, 70, 23);
    for (int y = std::max(0, far); y < int(kHeight); ++y)
      at(x, y) = static_cast<uint8_t>(kFarHills + std::min(kHillCount - 1, (y - far) / 4));
    for (int y = std::max(0, near); y < int(kHeight); ++y)
      at(x, y) = static_cast<uint8_t>(kNearHills + std::min(kHillCount - 1, (y - near) / 3));
  }

  // The tower with its battlements and lit windows.
  const int left = 34, right = 70, top = 120, base = kHorizon + 40;
  for (int y = top; y < base; ++y)
    for (int x = left; x < right; ++x)
      at(x, y) = static_cast<uint8_t>(kStone + (x - left) * (kStoneCount - 1) / (right - left));
  // Rows 114 to 119 keep every other block of six columns; rows 120 to 123 are solid. The 42
  // columns make seven blocks, so both ends stand up.
  for (int x = left - 3; x < right + 3; ++x)
    for (int y = top - 6; y < top + 4; ++y)
      if (y >= top || ((x - left + 3) / 6) % 2 == 0) at(x, y) = kStone + 20;
  for (int w = 0; w < 3; ++w)
    for (int y = 140 + 40 * w; y < 152 + 40 * w; ++y)
      for (int x = 48; x < 56; ++x)
        at(x, y) = static_cast<uint8_t>(kLight + (y - 140 - 40 * w) * (kLightCount - 1) / 12);
  return b;
}

}  // namespace

std::shared_ptr<const DialogBitmap> LoginPicture() {
  static const std::shared_ptr<const DialogBitmap> picture =
      std::make_shared<const DialogBitmap>(Draw());
  return picture;
}
