#pragma once

#include <cstdint>

#include "graphics/DrawOptions.h"
#include "graphics/SpriteData.h"
#include "graphics/SpritePlacement.h"
#include "platform/video/VideoSurface.h"

// The draws behind SpriteHandle::Draw: RAW sprites with the display's blits,
// run-length sprites decoded straight into the locked target, and the
// wrap-around pieces of both. Also the pixel work that Sprite shares.
class SpriteRenderer {
 public:
  // How often a lost target is restored before a draw gives up on it.
  static constexpr int kRestoreAttempts = 3;

  // options.target must be set. Returns 0.
  static int DrawRaw(const SpriteData& sprite, int x, int y, const DrawOptions& options);
  static int DrawNck(const SpriteData& sprite, int x, int y, const DrawOptions& options);

  // How a RAW surface is copied when it is not mirrored.
  enum class RawCopy { Plain, Stretch, Translucent };
  // Draws the whole of `source` with its box at `box` (the placed position and
  // the source's size): cut to `clip` (when given) and the target, or, with
  // `wrap`, in pieces around a torus of wrap's size. A mirrored draw copies
  // through a mirrored surface; wrapped pieces are always copied plain.
  static void BlitRaw(platform::VideoSurface& source, const platform::Rect& box, bool keyed,
                      uint8_t colorKey, const platform::Rect* clip, const platform::Rect* wrap,
                      SpritePlacement::WrapMode wrapMode, platform::VideoSurface& target,
                      bool mirror, RawCopy copy);

  // Locks a surface, waiting, restoring it while it reports itself lost (a
  // bounded number of times). False when it could not be locked.
  static bool LockRestoring(platform::VideoSurface& surface, platform::SurfaceDesc& desc);

  // The checkerboard copy of translucent draws: source rectangle src of
  // `source` to (destX, destY) on `target`; sprite column c shown on target
  // row Y is considered when c + Y is odd and written when it is not the
  // colour key. Locks both surfaces.
  static void CopyTranslucent(platform::VideoSurface& source, const platform::Rect& src,
                              platform::VideoSurface& target, int32_t destX, int32_t destY,
                              uint8_t colorKey);

  // A mirrored copy of a surface, with its colour key, in a new system-memory
  // surface; the steps name the checks of its creation and key. Null when the
  // display could not make it (the game then ends).
  static platform::SurfacePtr MirroredCopy(platform::VideoSurface& source, uint8_t colorKey,
                                           const char* createStep, const char* keyStep);
};
