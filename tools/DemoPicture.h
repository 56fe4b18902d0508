#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/NckEncoder.h"
#include "tools/SpritePackWriter.h"

// What the demo art's generators share: the demo palette's ramps, stable
// hashes that give each name and point its own look, a noise that repeats,
// and a picture that becomes a run-length sprite standing on its cell.
namespace tools {

// Index 0 is transparent in the demo's run-length sprites, 1 their shadow.
inline constexpr uint8_t kDemoTransparent = 0;
inline constexpr uint8_t kDemoShadow = 1;

// Ramp r (0..7) at step s (0..30) of the demo palette.
inline uint8_t DemoRamp(int r, int s) {
  return static_cast<uint8_t>(2 + r * 31 + std::clamp(s, 0, 30));
}

inline uint32_t DemoNameHash(const std::string& text) {
  uint32_t h = 2166136261u;
  for (char c : text) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  return h;
}

// A well-mixed number of a point and a seed.
inline uint32_t DemoPointHash(int x, int y, uint32_t seed) {
  uint32_t h = seed * 0x9E3779B1u ^ static_cast<uint32_t>(x) * 0x85EBCA77u ^
               static_cast<uint32_t>(y) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

// Smooth value noise in [0, 1) on a lattice of `cell` pixels that repeats
// every periodX by periodY pixels (multiples of `cell`), so that a texture
// made of it joins itself at its edges.
inline double DemoNoise(int x, int y, int cell, int periodX, int periodY, uint32_t seed) {
  const int nx = periodX / cell, ny = periodY / cell;
  const auto wrap = [](int v, int n) { return ((v % n) + n) % n; };
  const int px = wrap(x, periodX), py = wrap(y, periodY);
  const int cx = px / cell, cy = py / cell;
  const double fx = double(px % cell) / cell, fy = double(py % cell) / cell;
  const auto at = [&](int i, int j) {
    return double(DemoPointHash(wrap(i, nx), wrap(j, ny), seed) & 0xFFFF) / 65536.0;
  };
  const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const double top = at(cx, cy) + (at(cx + 1, cy) - at(cx, cy)) * sx;
  const double bottom = at(cx, cy + 1) + (at(cx + 1, cy + 1) - at(cx, cy + 1)) * sx;
  return top + (bottom - top) * sy;
}

struct DemoPicture {
  int width;
  int height;
  std::vector<uint8_t> pixels;

  DemoPicture(int w, int h) : width(w), height(h), pixels(size_t(w) * h, kDemoTransparent) {}
  void Set(int x, int y, uint8_t v) {
    if (x >= 0 && y >= 0 && x < width && y < height) pixels[size_t(y) * width + x] = v;
  }
  void Fill(int x0, int y0, int w, int h, uint8_t v) {
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) Set(x, y, v);
  }
  // A flat oval shadow around (cx, cy).
  void Shadow(int cx, int cy, int rx, int ry) {
    for (int y = cy - ry; y <= cy + ry; ++y)
      for (int x = cx - rx; x <= cx + rx; ++x) {
        const double dx = double(x - cx) / rx, dy = double(y - cy) / ry;
        if (dx * dx + dy * dy <= 1.0) Set(x, y, kDemoShadow);
      }
  }

  // Adds the picture as a run-length sprite whose foot (footX, footY) stands
  // on the centre of its cell, drawn as is or mirrored.
  void AddStanding(SpritePackWriter& pack, const std::string& name, int footX, int footY) const {
    SpritePackWriter::Sprite header;
    header.kind = 2;
    header.width = uint16_t(width);
    header.height = uint16_t(height);
    header.offsetX = int16_t(16 - footX);
    header.offsetY = int16_t(12 - footY);
    header.mirrorOffsetX = int16_t(16 - (width - footX));
    header.mirrorOffsetY = header.offsetY;
    pack.AddNck(name, header,
                NckEncoder::Encode(pixels.data(), width, height, kDemoTransparent, kDemoShadow));
  }
};

}  // namespace tools
