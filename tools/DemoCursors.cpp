/*
 * Draws the demo's mouse cursors from polygons and adds them to a sprite pack under their names.
 * DemoCursorPixels picks the drawing for a name, the drawing hands its corner lists to Paint, and
 * Paint fills them and adds the outline. AddDemoCursors stores each result with a header whose key
 * colour is the one Paint leaves undrawn.
 */
#include "tools/DemoCursors.h"

#include <array>
#include <cmath>
#include <numbers>

namespace tools {

namespace {

// The demo palette's interface colours.
constexpr uint8_t kClear = 0;
// These entries stay the same in every brightness step of DemoPaletteRgb, so the cursors don't dim
// with the palette.
constexpr uint8_t kGold = 250;
constexpr uint8_t kBrown = 251;
constexpr uint8_t kOutline = 252;
constexpr uint8_t kCream = 253;
constexpr uint8_t kRed = 254;
constexpr uint8_t kWhite = 255;

struct Point {
  double x;
  double y;
};

struct Shape {
  std::vector<Point> corners;
  uint8_t colour;
};

// Clockwise from north: the position is the number of eighth turns passed to Arrow, so the order
// matters.
constexpr std::array<const char*, 8> kArrowNames = {
    "North Cursor", "North-East Cursor", "East Cursor", "South-East Cursor",
    "South Cursor", "South-West Cursor", "West Cursor", "North-West Cursor",
};

// Even-odd test of a pixel centre against a polygon.
bool Inside(const std::vector<Point>& poly, double x, double y) {
  bool in = false;
  // Starting j at the last corner closes the polygon, so corner lists needn't repeat their first
  // point.
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Point& a = poly[i];
    const Point& b = poly[j];
    // A horizontal edge fails the first test, which keeps the division from meeting b.y == a.y.
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

// The shapes filled in order (later ones over earlier), then a one-pixel
// outline around everything drawn.
std::vector<uint8_t> Paint(const std::vector<Shape>& shapes) {
  std::vector<uint8_t> px(kCursorWidth * kCursorHeight, kClear);
  for (const Shape& s : shapes)
    for (int y = 0; y < kCursorHeight; ++y)
      for (int x = 0; x < kCursorWidth; ++x)
        if (Inside(s.corners, x + 0.5, y + 0.5)) px[y * kCursorWidth + x] = s.colour;
  // The outline goes into a copy while drawn reads the original; writing into px would let outline
  // pixels count as drawn and spread. Shapes touching the picture's edge get no outline beyond it.
  std::vector<uint8_t> out = px;
  auto drawn = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < kCursorWidth && y < kCursorHeight &&
           px[y * kCursorWidth + x] != kClear;
  };
  for (int y = 0; y < kCursorHeight; ++y)
    for (int x = 0; x < kCursorWidth; ++x)
      if (!drawn(x, y) &&
          (drawn(x - 1, y) || drawn(x + 1, y) || drawn(x, y - 1) || drawn(x, y + 1)))
        out[y * kCursorWidth + x] = kOutline;
  return out;
}

std::vector<uint8_t> Pointer() {
  return Paint({{{{0, 0}, {0, 30}, {8, 23}, {14, 36}, {19, 34}, {13, 21}, {23, 21}}, kWhite}});
}

std::vector<uint8_t> Sword() {
  return Paint({
      {{{0, 0}, {7, 2}, {28, 23}, {23, 28}, {2, 7}}, kCream},
      {{{19, 31}, {31, 19}, {34, 22}, {22, 34}}, kGold},
      {{{28, 25}, {25, 28}, {35, 38}, {38, 35}}, kBrown},
      {{{34, 37}, {37, 34}, {39, 39}}, kRed},
  });
}

// A hand pointing up, the finger's tip in the corner.
std::vector<uint8_t> Finger() {
  return Paint({
      {{{0, 2}, {2, 0}, {5, 0}, {7, 2}, {7, 16}, {0, 16}}, kGold},
      {{{0, 14}, {22, 14}, {24, 18}, {24, 32}, {20, 38}, {4, 38}, {0, 32}}, kGold},
      {{{8, 15}, {9, 15}, {9, 24}, {8, 24}}, kBrown},
      {{{14, 15}, {15, 15}, {15, 22}, {14, 22}}, kBrown},
      {{{19, 15}, {20, 15}, {20, 21}, {19, 21}}, kBrown},
      {{{3, 38}, {21, 38}, {21, 45}, {3, 45}}, kCream},
  });
}

// An arrow pointing up, turned clockwise by `turns` eighths, in the middle.
std::vector<uint8_t> Arrow(int turns) {
  // Corners are offsets from the cursor's middle, with y growing downwards, so the tip at -19 is
  // on top.
  const Point up[] = {{0, -19}, {13, -5}, {5, -5}, {5, 16}, {-5, 16}, {-5, -5}, {-13, -5}};
  const double a = turns * std::numbers::pi / 4;
  std::vector<Point> corners;
  for (const Point& p : up) {
    // With y downwards this turns clockwise: for turns = 2 the tip (0, -19) moves to (19, 0),
    // pointing east.
    corners.push_back({kCursorWidth / 2.0 + p.x * std::cos(a) - p.y * std::sin(a),
                       kCursorHeight / 2.0 + p.x * std::sin(a) + p.y * std::cos(a)});
  }
  return Paint({{corners, kGold}});
}

}  // namespace

std::vector<uint8_t> DemoCursorPixels(std::string_view name) {
  if (name == "Move Cursor") return Pointer();
  if (name == "Attack Cursor") return Sword();
  if (name == "_Intro Finger") return Finger();
  for (int i = 0; i < 8; ++i)
    if (name == kArrowNames[i]) return Arrow(i);
  // An unknown name gives an empty vector, not a blank cursor.
  return {};
}

void AddDemoCursors(SpritePackWriter& pack) {
  SpritePackWriter::Sprite header;
  header.width = kCursorWidth;
  header.height = kCursorHeight;
  header.colorKeyed = 1;
  header.colorKey = kClear;
  // These names must match the comparisons in DemoCursorPixels, or the sprite would get no pixels.
  for (const char* name : {"Move Cursor", "Attack Cursor", "_Intro Finger"})
    pack.AddRaw(name, header, DemoCursorPixels(name), 0);
  for (const char* name : kArrowNames) pack.AddRaw(name, header, DemoCursorPixels(name), 0);
}

}  // namespace tools
