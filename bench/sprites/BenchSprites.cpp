/*
 * Builds two synthetic 8-bit sprites, encodes them as run-length streams and draws them on a
 * headless 640 x 480 surface, to be compared with SDL drawing the same pixels. A Scene makes the
 * plain pictures first, then the device and target, then the encoded forms its draw methods read.
 * Its creature copy for SDL comes from decoding the stream once, so SDL gets the shadow as already
 * drawn. SameOutput joins the two sides: it clears both targets, draws the same thing on each and
 * compares the rows.
 */
#include "bench/sprites/BenchSprites.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "bench/Require.h"
#include "graphics/DrawOptions.h"
#include "graphics/NckDecoder.h"
#include "graphics/SpriteRenderer.h"
#include "platform/video/VideoSurface.h"
#include "tools/NckEncoder.h"

namespace bench_sprites {

namespace {

// A creature-like figure: an ellipse of body colours over an elliptical shadow.
Picture MakeCreature() {
  Picture p{64, 96, std::vector<uint8_t>(64 * 96, kTransparent)};
  for (int y = 0; y < 96; ++y) {
    for (int x = 0; x < 64; ++x) {
      const double bx = (x - 32) / 22.0;
      const double by = (y - 44) / 42.0;
      const double sx = (x - 34) / 30.0;
      const double sy = (y - 84) / 10.0;
      uint8_t v = kTransparent;
      if (sx * sx + sy * sy <= 1.0) v = NckDecoder::kShadowColor;
      // Set after the shadow, so the body wins where they overlap. The remainder keeps body
      // indices within 32 to 231, clear of kTransparent: at (32, 44), 356 % 200 + 32 gives 188.
      if (bx * bx + by * by <= 1.0) v = static_cast<uint8_t>(32 + ((x * 7 + y * 3) % 200));
      p.pixels[y * 64 + x] = v;
    }
  }
  return p;
}

// An isometric floor diamond.
Picture MakeTile() {
  Picture p{32, 16, std::vector<uint8_t>(32 * 16, kTransparent)};
  for (int y = 0; y < 16; ++y) {
    // Rows 0 and 15 get half 2 (columns 14 to 17), rows 7 and 8 get 16 (columns 0 to 31).
    const int half = y < 8 ? 2 * y + 2 : 2 * (15 - y) + 2;
    for (int x = 16 - half; x < 16 + half; ++x)
      p.pixels[y * 32 + x] = static_cast<uint8_t>(40 + ((x + y) % 50));
  }
  return p;
}

SpriteData NckSprite(const Picture& p, int shadow) {
  SpriteData d;
  d.header.kind = SpriteHeader::kNck;
  d.header.width = static_cast<uint16_t>(p.width);
  d.header.height = static_cast<uint16_t>(p.height);
  d.nck = NckEncoder::Encode(p.pixels.data(), p.width, p.height, kTransparent, shadow);
  d.header.dataSize = static_cast<uint32_t>(d.nck.size());
  // Built from the finished stream, so new stream bytes need a new index.
  d.nckIndex = NckDecoder::Build(d.nck.data(), d.nck.size());
  return d;
}

}  // namespace

const std::vector<std::pair<int, int>>& TilePositions() {
  static const std::vector<std::pair<int, int>> positions = [] {
    std::vector<std::pair<int, int>> out;
    // 61 rows of 21 tiles, 1281 positions; even rows start 16 pixels further left.
    for (int row = 0; row * 8 - 8 < 480; ++row)
      for (int col = 0; col * 32 - 16 < 640; ++col)
        out.emplace_back(col * 32 - (row % 2 ? 0 : 16), row * 8 - 8);
    return out;
  }();
  return positions;
}

Scene::Scene() : creature(MakeCreature()), tile(MakeTile()) {
  Require(platform::VideoDevice::CreateHeadless(device_) == platform::DD_OK &&
              device_->CreateSurface(platform::OffscreenSurfaceDesc(640, 480), target_) ==
                  platform::DD_OK,
          "the display");
  creatureData_ = NckSprite(creature, NckDecoder::kShadowColor);
  // The tile has no shadow: -1 lies outside the 8-bit indices.
  tileData_ = NckSprite(tile, -1);

  // What our draw makes of the shadow, as plain pixels for SDL.
  std::vector<uint8_t> canvas(64 * 96, kTransparent);
  NckDecoder::Params p;
  p.width = 64;
  p.height = 96;
  p.clip = {0, 0, 64, 96};
  // Pixels the decoder skips stay kTransparent, which SDL's colour key skips too.
  NckDecoder::Draw({canvas.data(), 64, 64, 96}, creatureData_.nck.data(), creatureData_.nck.size(),
                   p);
  creatureForSdl = Picture{64, 96, canvas};
}

void Scene::DrawCreature(int x, int y) {
  DrawOptions o;
  o.target = target_.get();
  SpriteRenderer::DrawNck(creatureData_, x, y, o);
}

void Scene::DrawTileScreen() {
  DrawOptions o;
  o.target = target_.get();
  // A screen of tiles is one batch, as the tile view draws it.
  const platform::VideoSurface::DrawBatch batch(*target_);
  for (const auto& p : TilePositions()) SpriteRenderer::DrawNck(tileData_, p.first, p.second, o);
}

void Scene::Clear() {
  target_->ColorFill(nullptr, 0);
}

std::vector<uint8_t> Scene::TargetPixels() const {
  return target_->CopyPixels();
}

bool SameOutput(Scene& scene, SDL_Surface* sdlCreature, SDL_Surface* sdlTile) {
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 8, SDL_PIXELFORMAT_INDEX8);
  bool same = true;
  for (int pass = 0; pass < 2 && same; ++pass) {
    SDL_FillRect(target, nullptr, 0);
    scene.Clear();
    if (pass == 0) {
      SDL_Rect r{288, 192, 0, 0};
      SDL_BlitSurface(sdlCreature, nullptr, target, &r);
      scene.DrawCreature(288, 192);
    } else {
      for (const auto& p : TilePositions()) {
        // A fresh rectangle per tile, because SDL_BlitSurface writes the clipped one back: (-16,
        // -8) would return as (0, 0).
        SDL_Rect r{p.first, p.second, 0, 0};
        SDL_BlitSurface(sdlTile, nullptr, target, &r);
      }
      scene.DrawTileScreen();
    }
    const std::vector<uint8_t> ours = scene.TargetPixels();
    // Compared row by row because SDL's pitch may exceed 640, while our copy is indexed at exactly
    // 640 per row.
    for (int y = 0; y < 480 && same; ++y)
      same = std::memcmp(static_cast<uint8_t*>(target->pixels) + y * target->pitch, &ours[y * 640],
                         640) == 0;
  }
  SDL_FreeSurface(target);
  return same;
}

}  // namespace bench_sprites
