#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/video/PixelView.h"
#include "platform/video/VideoFaultHook.h"
#include "platform/video/VideoTypes.h"

namespace platform {

class VideoPresenter;

// An 8-bit surface in memory (the DirectDraw surface stand-in). Every pixel is
// a palette index; rows lie Pitch() bytes apart (the width rounded up to a
// multiple of 8). New surfaces are all colour 0.
//
// Sharing: surfaces are held through SurfacePtr (shared ownership). Dropping
// one's reference is the "Release"; a surface another thread still holds stays
// valid until that thread lets go. Globals that name a surface use SurfaceSlot.
//
// Locking: Lock gives the pixels and the pitch and keeps the surface to the
// calling thread until it calls Unlock (other threads' Lock, Blt and Flip wait
// with the WAIT flags, or fail with DDERR_SURFACEBUSY / DDERR_WASSTILLDRAWING
// without them). A thread that has locked a surface gets DDERR_SURFACEBUSY
// when it locks it again or blits to or from it, as DirectDraw does. A
// DrawBatch keeps a surface to one thread across many draws, which then take
// no lock of their own. An uncontended lock costs no system call.
//
// Lost surfaces: a lost surface (MarkLost, or VideoDevice::LoseSurfaces when
// the game leaves full screen) refuses Lock, Blt and Flip with
// DDERR_SURFACELOST until Restore, which gives it back all colour 0.
//
// A released surface object (the stand-in of a surface whose last interface
// has gone, see SurfaceSlot) answers every call with DDERR_INVALIDOBJECT.
class VideoSurface : public std::enable_shared_from_this<VideoSurface> {
 public:
  // Surfaces are made by VideoDevice::CreateSurface; this constructor is its.
  VideoSurface(uint32_t caps, uint32_t width, uint32_t height,
               std::shared_ptr<VideoPresenter> presenter, const VideoFaultSlot* faults);
  ~VideoSurface();
  VideoSurface(const VideoSurface&) = delete;
  VideoSurface& operator=(const VideoSurface&) = delete;

  // The shared object that answers DDERR_INVALIDOBJECT to everything.
  static const SurfacePtr& Released();

  uint32_t Width() const { return width_; }
  uint32_t Height() const { return height_; }
  int32_t Pitch() const { return pitch_; }
  uint32_t Caps() const { return caps_; }  // DDSCAPS_*
  bool IsReleasedObject() const { return released_; }

  // Locks the whole surface; desc receives width, height, pitch, caps and the
  // first pixel. DDLOCK_WAIT waits for another thread's lock or blit.
  VideoResult Lock(SurfaceDesc& desc, uint32_t flags = DDLOCK_WAIT);
  // DDERR_NOTLOCKED unless the calling thread holds the lock.
  VideoResult Unlock();

  // Copies source (sourceRect, or all of it) to destRect (or all of this
  // surface), stretching when the sizes differ (nearest pixel). Flags:
  // DDBLT_KEYSRC skips source pixels equal to the source colour key;
  // DDBLT_DDFX with fx->effects mirrors (DDBLTFX_MIRRORLEFTRIGHT / UPDOWN);
  // DDBLT_COLORFILL fills destRect with fx->fillColor (no source);
  // DDBLT_WAIT waits for locks. Rectangles must lie inside their surfaces
  // (no clipping): DDERR_INVALIDRECT otherwise, and nothing is drawn.
  VideoResult Blt(const Rect* destRect, VideoSurface* source, const Rect* sourceRect,
                  uint32_t flags, const BltFx* fx = nullptr);
  // Unstretched copy of sourceRect (or all of source) to (x, y).
  // DDBLTFAST_SRCCOLORKEY keys, DDBLTFAST_WAIT waits.
  VideoResult BltFast(uint32_t x, uint32_t y, VideoSurface* source, const Rect* sourceRect,
                      uint32_t flags);
  // The whole of source with its top-left corner at (x, y), which may lie
  // anywhere: only what falls inside `clip` (null: no clip) and this surface
  // is copied, so a sprite draw is clipped here and nowhere else. Nothing
  // inside: DD_OK, and no call is made. Flags as for BltFast.
  VideoResult BltClipped(int32_t x, int32_t y, VideoSurface* source, const Rect* clip,
                         uint32_t flags);
  // Convenience: a colour-fill Blt (waiting); null rect = the whole surface.
  VideoResult ColorFill(const Rect* destRect, uint8_t color);

  // On the primary surface: presents the next frame. With a back buffer the
  // two exchange their pixels (the back buffer then holds the old front
  // frame); a windowed primary, which is its own back buffer, is presented as
  // it is. Other surfaces: DDERR_NOTFLIPPABLE.
  VideoResult Flip(uint32_t flags = DDFLIP_WAIT);
  // The back buffer of a flip chain (caps DDSCAPS_BACKBUFFER), else DDERR_NOTFOUND.
  VideoResult GetAttachedSurface(uint32_t caps, SurfacePtr& out);

  // DDCKEY_SRCBLT with the key's low value as the palette index; null removes it.
  VideoResult SetColorKey(uint32_t flags, const ColorKey* key);
  // True and the key when the surface has a source colour key.
  bool SourceColorKey(uint8_t& key) const;

  // Attaches a palette (null detaches). On the primary surface it becomes the
  // display palette.
  VideoResult SetPalette(PalettePtr palette);
  // The attached palette; null and DDERR_NOPALETTEATTACHED when there is none.
  VideoResult GetPalette(PalettePtr& out) const;
  PalettePtr Palette() const;

  bool IsLost() const { return lost_.load(); }
  // What losing the display does to a surface; tests use it directly.
  void MarkLost();
  // Makes a lost surface usable again (all colour 0); on the primary surface
  // its back buffer too. DD_OK when the surface was not lost.
  VideoResult Restore();

  // A copy of the pixels, width x height without padding (tests, frame dumps).
  std::vector<uint8_t> CopyPixels() const;

  // Keeps the surface to the calling thread while it lives, for the draws
  // of a batch (a screen of tiles): its pixel lock is taken once, waiting,
  // and the thread's Lock, Unlock and blits to or from it meanwhile take no
  // lock of their own (Lock still refuses a second Lock). Batches of one
  // surface nest on one thread; other threads wait until the outermost ends.
  // A thread inside a batch never waits for a surface in another thread's
  // batch: such a blit fails with DDERR_WASSTILLDRAWING, so two batches can't
  // wait on each other.
  class DrawBatch {
   public:
    explicit DrawBatch(VideoSurface& surface);
    ~DrawBatch();
    DrawBatch(const DrawBatch&) = delete;
    DrawBatch& operator=(const DrawBatch&) = delete;

   private:
    VideoSurface& surface_;
  };
  bool BatchedByMe() const {
    return batchOwner_.load(std::memory_order_relaxed) == std::this_thread::get_id();
  }
  // The pixels of a surface in the calling thread's batch, for the many
  // small draws of the batch, which then need no Lock and Unlock of their
  // own. Empty when the surface is not in this thread's batch, is locked by
  // this thread, is lost or released: the draw then locks it as usual, and
  // gets the answer Lock gives.
  PixelView BatchPixels() {
    const std::thread::id me = std::this_thread::get_id();
    if (released_ || batchOwner_.load(std::memory_order_relaxed) != me ||
        lockOwner_.load(std::memory_order_relaxed) == me || lost_.load(std::memory_order_relaxed))
      return {};
    return {pixels_.data(), pitch_, static_cast<int32_t>(width_), static_cast<int32_t>(height_)};
  }

 private:
  class PixelLocks;
  struct ReleasedTag {};
  explicit VideoSurface(ReleasedTag);
  friend class VideoDevice;

  bool LockedByMe() const {
    return lockOwner_.load(std::memory_order_relaxed) == std::this_thread::get_id();
  }
  VideoResult BltCore(const Rect& dest, VideoSurface* source, const Rect& src, bool keyed,
                      bool mirrorX, bool mirrorY, bool wait);
  void Attach(SurfacePtr back);
  void PresentLocked();

  const bool released_ = false;
  const uint32_t caps_ = 0;
  const uint32_t width_ = 0;
  const uint32_t height_ = 0;
  const int32_t pitch_ = 0;
  const VideoFaultSlot* const faults_ = nullptr;  // the device's

  // Held from Lock to Unlock, through a batch, and during blits and flips.
  mutable std::mutex pixelMutex_;
  // Only the owner writes its own id and a thread reads its own last write,
  // so asking "is it me?" needs no fence: the pixel lock orders the pixels.
  std::atomic<std::thread::id> lockOwner_{};
  std::atomic<std::thread::id> batchOwner_{};
  int batchDepth_ = 0;  // the batch owner's alone
  std::vector<uint8_t> pixels_;
  std::atomic<bool> lost_{false};

  // Colour key, palette and attachments.
  mutable std::mutex stateMutex_;
  bool hasKey_ = false;
  uint8_t key_ = 0;
  PalettePtr palette_;
  std::shared_ptr<VideoPresenter> presenter_;  // primary surface only
  SurfacePtr back_;                            // primary of a flip chain
};

}  // namespace platform
