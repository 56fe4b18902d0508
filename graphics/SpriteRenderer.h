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

  // A RAW picture and its box on the target (the placed position and the
  // picture's size).
  struct RawPicture {
    platform::VideoSurface& surface;
    platform::Rect box;
    bool keyed = false;
    uint8_t colorKey = 0;
  };
  // Draws the whole picture as the options say (target, clip, wrap; mirror,
  // stretch or translucent flags, placement already done): cut to the clip
  // and the target, or, with a wrap, in pieces around a torus of wrap's size.
  // A mirrored draw copies through a mirrored surface; wrapped pieces are
  // always copied plain.
  static void BlitRaw(const RawPicture& picture, const DrawOptions& options,
                      SpritePlacement::WrapMode wrapMode);

  // Locks a surface, waiting, restoring it while it reports itself lost (a
  // bounded number of times). False when it could not be locked.
  [[nodiscard]] static bool LockRestoring(platform::VideoSurface& surface,
                                          platform::SurfaceDesc& desc);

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
