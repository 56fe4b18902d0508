#pragma once

#include <cstdint>

#include "graphics/DrawOptions.h"
#include "graphics/SpriteData.h"

// A shared, use-counted sprite of TheSpritePack, embedded by value in its
// owner. The handle is the pack entry index plus one, so that every loaded
// handle is nonzero (entry 0 included) and 0 always means no sprite.
class SpriteHandle {
 public:
  SpriteHandle() = default;
  ~SpriteHandle();
  SpriteHandle(const SpriteHandle&) = delete;
  SpriteHandle& operator=(const SpriteHandle&) = delete;

  // Takes the named sprite unless the handle already holds one (then returns
  // the handle and ignores the name). The hint is a handle returned for a
  // nearby sprite (the previous frame of a set), or 0 to search the whole
  // directory. Throws when the packs have no such sprite; the handle stays empty.
  uint32_t Load(const char* name, uint32_t hint = 0);
  uint32_t LoadFromPack(const char* name, uint32_t hint = 0);
  // Gives the sprite back; nothing when empty or while the game quits (the
  // pack frees everything at the end of the quit routine).
  void Release();

  bool IsLoaded() const { return handle_ != 0; }
  uint32_t Handle() const { return handle_; }
  const SpriteData* Data() const { return data_; }

  // Header fields; only on a loaded handle.
  uint16_t GetWidth() const { return data_->header.width; }
  uint16_t GetHeight() const { return data_->header.height; }
  int16_t GetOffsetX() const { return data_->header.offsetX; }
  int16_t GetOffsetY() const { return data_->header.offsetY; }
  int16_t GetMirrorOffsetX() const { return data_->header.mirrorOffsetX; }
  int16_t GetMirrorOffsetY() const { return data_->header.mirrorOffsetY; }
  uint32_t IsColorKeyed() const { return data_->header.colorKeyed; }
  uint8_t GetColorKey() const { return data_->header.colorKey; }
  uint8_t GetKind() const { return data_->header.kind; }

  // A RAW sprite's pixels, locked (waiting); null for other kinds. The row
  // pitch goes to *pitch when asked for.
  uint8_t* LockSurface(int32_t* pitch = nullptr);
  void UnlockSurface(uint8_t* pixels);

  // Draws at (x, y); null options: clip 0, 0, 640, 480 on BackSurface. 0 for
  // RAW and NCK sprites (also when nothing was left to draw), 1 for a kind
  // that draws nothing.
  int Draw(int x, int y, const DrawOptions* options);
  int DrawEx(int x, int y, const platform::Rect* clip, uint16_t unused, const platform::Rect* wrap,
             platform::VideoSurface* target, bool mirror, uint8_t unused2, int translucent);

 private:
  SpriteData* data_ = nullptr;
  uint32_t handle_ = 0;
};
