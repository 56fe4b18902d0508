// The login screens' pictures, all 640 x 480 in the demo palette: the
// splash "ISP.PCX" (the game's seal on the night sea), and the isle of
// Morvane seen from a cliff across the sea at morning: under the game's
// name for the title "MRVOption", plain behind the menu and the character
// list ("Menu"), and with a line of its own for the load screen
// ("Loadscreen"). The cliff keeps the lower left and the foot dark, where
// the screens write their labels in white and grey; the pictures' light is
// the ramps' (the interface colours at 250 to 255 stay the screens' own).
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "tools/DemoArt.h"
#include "tools/DemoLettering.h"
#include "tools/DemoPicture.h"

namespace tools {

namespace {

namespace lt = lettering;

constexpr int kW = 640;
constexpr int kH = 480;
constexpr int kHorizon = 236;

// The demo palette's ramps (DemoPaletteRgb).
constexpr int kGrey = 0, kGreen = 1, kBrown = 2, kBlue = 3, kRed = 4, kYellow = 5, kCyan = 7;

// The threshold of a 4 x 4 ordered dither at a pixel, in (0, 1).
double Threshold(int x, int y) {
  static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  return (kBayer[y & 3][x & 3] + 0.5) / 16.0;
}

// A step of a ramp in between its steps, dithered.
uint8_t Shade(int x, int y, int ramp, double step) {
  const double base = std::floor(step);
  return DemoRamp(ramp, static_cast<int>(base) + (step - base > Threshold(x, y) ? 1 : 0));
}

// Two colours mixed by t (0: the first), dithered.
uint8_t Mix(int x, int y, uint8_t a, uint8_t b, double t) {
  return t > Threshold(x, y) ? b : a;
}

double Smooth(double t) {
  t = std::clamp(t, 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// The morning sky: deep blue above, pale at the horizon, a glow about the
// sun and a few clouds.
constexpr int kSunX = 548, kSunY = 150;
uint8_t Sky(int x, int y) {
  const double t = double(y) / kHorizon;
  const double d = std::hypot(x - kSunX, y - kSunY);
  const double glow = Smooth(1 - d / 120);
  uint8_t v = Shade(x, y, kBlue, std::min(30.0, 14 + 11 * t + glow * 8));
  v = Mix(x, y, v, Shade(x, y, kCyan, 20 + 6 * t), Smooth((t - 0.45) / 0.55) * 0.7);
  v = Mix(x, y, v, Shade(x, y, kGrey, 26), Smooth((t - 0.82) / 0.18) * 0.8);
  v = Mix(x, y, v, Shade(x, y, kGrey, 28), Smooth(1 - (d - 24) / 22));
  if (d < 24)
    v = Mix(x, y, DemoRamp(kGrey, 30), DemoRamp(kYellow, 30), 0.3);
  else if (d < 28)
    v = Mix(x, y, v, DemoRamp(kYellow, 30), 0.6);
  // Clouds: soft heaps in two bands, the lower one only right of the
  // middle, clear of the lines the creation pages write there.
  const double band = std::exp(-std::pow((y - 70) / 28.0, 2)) +
                      std::exp(-std::pow((y - 170) / 18.0, 2)) * 0.8 * Smooth((x - 300) / 60.0);
  const double n =
      DemoNoise(x, y * 2, 40, 640, 960, 21) * 0.7 + DemoNoise(x, y * 2, 12, 640, 960, 22) * 0.3;
  const double cloud = n * band;
  if (cloud > 0.42)
    v = Shade(x, y, kGrey, std::min(30.0, 22 + (cloud - 0.42) * 40 - (y % 40) * 0.05));
  return v;
}

// The isle's outline: its height above the horizon at a column (0 off it).
double IsleHeight(int x) {
  if (x < 150 || x > 590) return 0;
  const double u = (x - 150) / 440.0;
  const double hills =
      32 * std::sin(u * std::numbers::pi) + 26 * std::exp(-std::pow((x - 420) / 55.0, 2)) +
      14 * std::exp(-std::pow((x - 255) / 35.0, 2)) + 4 * (DemoNoise(x, 0, 9, 640, 9, 31) - 0.5);
  return std::max(0.0, hills);
}

void Isle(DemoPicture& pic) {
  for (int x = 0; x < kW; ++x) {
    const double h = IsleHeight(x);
    if (h <= 0) continue;
    for (int y = kHorizon - static_cast<int>(h); y < kHorizon; ++y) {
      const double depth = (y - (kHorizon - h)) / std::max(h, 1.0);
      // Hazy green hills, a beach at the water.
      uint8_t v = Shade(x, y, kGreen, 15 - depth * 5 + DemoNoise(x, y, 6, 640, 480, 33) * 3);
      v = Mix(x, y, v, Shade(x, y, kCyan, 18), 0.25);
      if (y >= kHorizon - 3) v = Shade(x, y, kYellow, 24);
      pic.Set(x, y, v);
    }
  }
  // The town on the slope: stucco and brick under red roofs.
  const struct {
    int x, w, h;
  } houses[] = {{300, 12, 8}, {314, 10, 7}, {327, 13, 9}, {343, 11, 8}, {356, 12, 10},
                {371, 10, 8}, {318, 9, 6},  {336, 10, 7}, {384, 12, 9}, {350, 9, 6}};
  for (size_t i = 0; i < std::size(houses); ++i) {
    const auto& b = houses[i];
    const int ground =
        kHorizon - static_cast<int>(IsleHeight(b.x + b.w / 2) * 0.55) + (i >= 6 ? -9 : 0);
    const int wall = i % 3 == 1 ? kBrown : kYellow;
    for (int y = ground - b.h; y < ground; ++y)
      for (int x = b.x; x < b.x + b.w; ++x)
        pic.Set(x, y,
                x == b.x + b.w / 2 && y > ground - 4 ? DemoRamp(kBrown, 4)
                                                     : DemoRamp(wall, wall == kBrown ? 14 : 24));
    for (int r = 0; r <= b.w / 2 + 1; ++r)
      for (int x = b.x - 1 + r; x <= b.x + b.w - r; ++x)
        pic.Set(x, ground - b.h - r, DemoRamp(kRed, 15 - r / 2));
  }
  // The keep on the summit, and its flag.
  const int keepX = 414, top = kHorizon - static_cast<int>(IsleHeight(420)) - 26;
  for (int y = top; y < top + 30; ++y)
    for (int x = keepX; x < keepX + 16; ++x) {
      if (y < top + 4 && ((x - keepX) / 3) % 2 == 1) continue;
      pic.Set(x, y, DemoRamp(kGrey, x < keepX + 5 ? 22 : 15));
    }
  for (int y = top + 12; y < top + 19; ++y)
    for (int x = keepX + 6; x < keepX + 9; ++x) pic.Set(x, y, DemoRamp(kBrown, 2));
  for (int y = top - 14; y < top; ++y) pic.Set(keepX + 8, y, DemoRamp(kBrown, 4));
  for (int y = top - 14; y < top - 8; ++y)
    for (int x = keepX + 9; x < keepX + 18 - (y - top + 14) / 2; ++x)
      pic.Set(x, y, DemoRamp(kRed, 20));
}

// A boat under sail on the sea, its hull's middle at (cx, waterline).
void Boat(DemoPicture& pic, int cx, int waterline) {
  for (int y = 0; y < 5; ++y)
    for (int x = -12 + y; x <= 12 - y / 2; ++x)
      pic.Set(cx + x, waterline - 4 + y, DemoRamp(kBrown, 8 - y));
  for (int y = 0; y < 22; ++y) {
    pic.Set(cx, waterline - 5 - y, DemoRamp(kBrown, 4));
    for (int x = 1; x <= (22 - y) / 2 && x < 11; ++x)
      pic.Set(cx + x, waterline - 6 - y, DemoRamp(kGrey, x < 3 ? 24 : 29));
    for (int x = 1; x <= y / 3 && x < 7; ++x)
      pic.Set(cx - x, waterline - 6 - y + 4, DemoRamp(kGrey, 21));
  }
  for (int x = -14; x <= 14; ++x)
    if (DemoPointHash(x, waterline, 45) % 2) pic.Set(cx + x, waterline + 1, DemoRamp(kCyan, 22));
}

// The sea: light at the horizon, deep towards the cliff, with waves and
// the sun's glitter.
uint8_t Sea(int x, int y) {
  const double t = double(y - kHorizon) / (kH - kHorizon);
  uint8_t v = Shade(x, y, kBlue, 21 - 12 * std::sqrt(t));
  // Short crests, larger and fewer towards the viewer.
  const double crest = std::sin(x / (5 + 25 * t) + y * 2.3);
  if (crest > 0.9 && DemoNoise(x, y, 8 + int(24 * t), 640, 480, 41) > 0.55)
    v = Shade(x, y, kCyan, 19 - 8 * t);
  // The sun's glitter, narrow at the horizon.
  const double glitter = std::abs(x - kSunX) / (10 + 45 * t);
  if (glitter < 1 && DemoPointHash(x / 2, y, 43) % 7 < 4 - 3 * glitter)
    v = DemoRamp(kGrey, (y < kHorizon + 30 ? 30 : 28) - int(10 * t));
  return v;
}

// The cliff the view is seen from: its top edge at a column.
double CliffTop(int x) {
  const double rough = 5 * (DemoNoise(x, 0, 11, 640, 11, 51) - 0.5);
  if (x < 330) return 262 + x * 0.04 + rough;
  if (x < 500) return 275 + Smooth((x - 330) / 170.0) * 165 + rough;
  return 440 + rough;
}

// Turf on the headland, rock where it falls to the sea, darker towards
// the viewer; foam at its foot.
uint8_t Cliff(int x, int y, double top) {
  const double below = y - top;
  const double grain = DemoNoise(x, y, 4, 640, 480, 53);
  const double near = (y - 262.0) / (kH - 262.0);
  // The turf ends on a line that runs down to the right; the rock face
  // falls from there to the sea.
  const bool face = x > 320 + (y - 265) * 0.55 + (grain - 0.5) * 6;
  if (!face) {
    const double lit = below < 6 ? (6 - below) * 0.8 : 0;
    return Shade(x, y, kGreen, std::max(2.0, 9.5 - near * 6 + lit + grain * 2.5));
  }
  // Foam where the rock meets the water.
  if (below < 4 && x > 470 && DemoPointHash(x, y, 56) % 3 != 0) return DemoRamp(kGrey, 27);
  const double strata = DemoNoise(x / 3, y, 6, 640, 480, 55);
  return Shade(x, y, kGrey,
               std::max(3.0, 13 - near * 6 + strata * 4 - std::max(0.0, below - 20) / 12));
}

// A pine on the cliff at the left, framing the view.
void Pine(DemoPicture& pic, int baseX, int baseY, int height) {
  for (int y = baseY - 12; y < baseY; ++y)
    for (int x = baseX - 3; x <= baseX + 3; ++x) pic.Set(x, y, DemoRamp(kBrown, 3));
  for (int y = baseY - height; y < baseY - 10; ++y) {
    const double u = double(y - (baseY - height)) / height;
    const double half = 4 + u * 34 * (0.6 + 0.4 * std::abs(std::sin(u * 18)));
    for (int x = baseX - int(half); x <= baseX + int(half); ++x) {
      const double lit = (x - baseX) / half;
      pic.Set(
          x, y,
          Shade(x, y, kGreen, 3 + std::max(0.0, lit) * 4 + DemoNoise(x, y, 3, 640, 480, 57) * 2));
    }
  }
}

DemoPicture IsleScene() {
  DemoPicture pic(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) pic.Set(x, y, y < kHorizon ? Sky(x, y) : Sea(x, y));
  Isle(pic);
  Boat(pic, 248, 268);
  for (int x = 0; x < kW; ++x) {
    const double top = CliffTop(x);
    for (int y = static_cast<int>(top); y < kH; ++y) pic.Set(x, y, Cliff(x, y, top));
  }
  Pine(pic, 40, 275, 190);
  Pine(pic, 104, 272, 120);
  return pic;
}

// The game's name: gold, shaded down, in a dark rim with a shadow.
void GameName(DemoPicture& pic, int y, int scale) {
  lt::Style style;
  style.fill = [](int x, int row, int height) {
    const double t = double(row) / height;
    return Shade(x, row, kYellow, 30 - t * 12);
  };
  style.outline = 3;
  style.outlineColour = DemoRamp(kBrown, 2);
  style.shadow = 5;
  style.shadowColour = DemoRamp(kBlue, 6);
  lt::WriteCentred(pic, kW / 2, y, "MORVANE", scale, style);
}

// The isle under the game's name at a scale, with a line of its own at y
// on a shadow of its colour.
std::vector<uint8_t> NamedIsle(int nameScale, int lineY, const char* line, uint8_t shadow) {
  DemoPicture pic = IsleScene();
  GameName(pic, 40, nameScale);
  lt::WriteCentred(pic, kW / 2, lineY, line, 2, lt::Plain(DemoRamp(kGrey, 28), 2, shadow));
  return pic.pixels;
}

}  // namespace

std::vector<uint8_t> DemoIntroPixels() {
  // The night sea under stars, and the game's seal: a ring round the isle
  // under the moon.
  DemoPicture pic(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      uint8_t v = Shade(x, y, kBlue, 2 + y / 80.0);
      if (DemoPointHash(x, y, 61) % 900 == 0 && y < 300)
        v = DemoRamp(kGrey, 20 + DemoPointHash(x, y, 62) % 10);
      pic.Set(x, y, v);
    }
  const int cx = kW / 2, cy = 210;
  for (int y = cy - 110; y <= cy + 110; ++y)
    for (int x = cx - 110; x <= cx + 110; ++x) {
      const double d = std::hypot(x - cx, y - cy);
      if (d > 108) continue;
      uint8_t v;
      if (d > 96) {
        v = d > 104 || d < 99 ? DemoRamp(kBrown, 6) : DemoRamp(kYellow, 26);
      } else {
        // Inside: a moonlit sky over the sea, the isle dark against it.
        const double isle = 40 * std::exp(-std::pow((x - cx - 10) / 38.0, 2)) +
                            18 * std::exp(-std::pow((x - cx + 40) / 25.0, 2));
        if (y < cy + 20 - isle)
          v = Shade(x, y, kBlue, 6 + (y - cy + 96) / 25.0);
        else if (y < cy + 20)
          v = Shade(x, y, kGreen, 2.5);
        else
          v = Shade(x, y, kBlue, 5 + std::sin(x / 5.0 + y) * 1.2);
        const double moon = std::hypot(x - cx + 38, y - cy + 42);
        if (moon < 16) v = moon < 14 ? DemoRamp(kGrey, 29) : DemoRamp(kGrey, 22);
        if (y > cy + 20 && std::abs(x - cx + 38) < 10 - (y - cy - 20) / 8.0 &&
            DemoPointHash(x, y, 63) % 3 == 0)
          v = DemoRamp(kGrey, 24);
      }
      pic.Set(x, y, v);
    }
  lt::Style name = lt::Plain(DemoRamp(kGrey, 28), 2, DemoRamp(kBlue, 1));
  lt::WriteCentred(pic, kW / 2, 344, "MORVANE", 3, name);
  lt::WriteCentred(pic, kW / 2, 384, "a client for Linux", 2, lt::Plain(DemoRamp(kGrey, 20)));
  return pic.pixels;
}

std::vector<uint8_t> DemoMenuPixels() {
  return IsleScene().pixels;
}

std::vector<uint8_t> DemoTitlePixels() {
  return NamedIsle(8, 116, "The isle awaits", DemoRamp(kBlue, 4));
}

std::vector<uint8_t> DemoLoadScreenPixels() {
  return NamedIsle(6, 448, "Sailing for the isle...", DemoRamp(kBrown, 1));
}

}  // namespace tools
