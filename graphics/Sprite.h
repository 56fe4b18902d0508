#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "graphics/SpriteHeader.h"
#include "platform/text/DeviceContext.h"
#include "platform/video/VideoSurface.h"
#include "platform/video/VideoTypes.h"

// A picture its owner holds alone: an 8-bit system-memory surface with its
// size, draw offsets, colour key and an optional palette. Made at run time
// (Create) or read by name from the sprite packs (Load, LoadPalette); neither
// shared nor counted. Its owner's lock guards it.
class Sprite {
 public:
  using Palette = std::array<platform::PaletteEntry, platform::kPaletteSize>;

  // The configuration's Dither setting: with it, sprites whose translucency
  // flag is set are drawn as a checkerboard. The client sets it from its settings.
  static std::atomic<bool> Dither;

  Sprite() = default;
  virtual ~Sprite();
  Sprite(const Sprite&) = delete;
  Sprite& operator=(const Sprite&) = delete;

  // Drops the surface.
  void Release();
  // A new surface of width x height (pixels not set) with the colour key as
  // its source colour key; the old surface, if any, is released. False when
  // the display could not make it (the game then ends).
  [[nodiscard]] bool Create(uint16_t width, uint16_t height, uint32_t keyed, uint8_t colorKey,
                            int16_t offsetX, int16_t offsetY, int16_t mirrorOffsetX,
                            int16_t mirrorOffsetY);
  // Reads a RAW sprite of the packs into a new surface, releasing the old one.
  // False when the display could not make or fill the surface (traced by
  // CheckDD); throws SpritePackError when the packs have no such name or the
  // entry is not a RAW sprite. Either way the sprite is left as it was.
  [[nodiscard]] bool Load(const char* name);
  // Reads a palette entry of the packs: 256 red, green, blue triples, flags 0.
  void LoadPalette(const char* name);

  // The palette buffer (null until LoadPalette).
  platform::PaletteEntry* GetPalette() { return palette_ ? palette_->data() : nullptr; }
  uint16_t GetWidth() const { return header_.width; }
  uint16_t GetHeight() const { return header_.height; }
  int16_t GetOffsetX() const { return header_.offsetX; }
  int16_t GetOffsetY() const { return header_.offsetY; }
  uint8_t GetColorKey() const { return header_.colorKey; }
  uint32_t IsColorKeyed() const { return header_.colorKeyed; }
  platform::VideoSurface* GetSurface() const { return surface_.get(); }
  const platform::SurfacePtr& SharedSurface() const { return surface_; }

  // Locks the whole surface (waiting); rows lie *pitch bytes apart. Null
  // without a surface or when it can't be locked.
  uint8_t* Lock(int32_t* pitch = nullptr);
  void Unlock(uint8_t* pixels);

  // A device context on the surface, for drawing text into it; the surface
  // stays locked while the context lives, and ReleaseDC ends it. Colours
  // match the display palette. An invalid context without a surface.
  std::unique_ptr<platform::SurfaceDC> GetDC();
  void ReleaseDC(std::unique_ptr<platform::SurfaceDC> dc) { dc.reset(); }

  // The owner's translucency flag (drawn as a checkerboard when Dither is on).
  void SetTranslucent(uint32_t flag) { translucent_ = flag; }
  uint32_t IsTranslucent() const { return translucent_; }

  // Draws at (x, y) plus the offsets (the mirror offsets when mirrored). The
  // target is required. With a wrap rectangle the box is moved by at most one
  // period on each axis and drawn in up to four pieces (translucency ignored).
  void Draw(int x, int y, const platform::Rect* clip, uint16_t unused, const platform::Rect* wrap,
            platform::VideoSurface* target, bool mirror, int8_t zoom, int translucent);

 private:
  platform::SurfacePtr surface_;
  std::unique_ptr<Palette> palette_;
  // Its size, offsets and colour key, as the packs' sprite header gives them
  // (kind and data size are not used).
  SpriteHeader header_;
  uint32_t translucent_ = 0;
};
