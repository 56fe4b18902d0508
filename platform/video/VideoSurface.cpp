/*
 * Draws between 8-bit pixel buffers and hands finished frames to the presenter. The copying calls
 * reduce their arguments to two rectangles inside their surfaces and pass them to BltCore, which
 * checks, locks and copies. pixelMutex_ guards the pixels and is held by a Lock, a batch or a
 * PixelLocks object; stateMutex_ guards the colour key, palette and back buffer. Flip takes
 * stateMutex_ while it holds pixel locks, so no code may wait for a pixel lock while holding
 * stateMutex_.
 */
#include "platform/video/VideoSurface.h"

#include <algorithm>
#include <cstring>

#include "platform/video/BlitRows.h"
#include "platform/video/VideoPalette.h"
#include "platform/video/VideoPresenter.h"

namespace platform {

namespace {

// Width 13 gives 20 & ~7 = 16; width 16 gives 23 & ~7 = 16 and stays as it is.
int32_t PitchFor(uint32_t width) {
  return static_cast<int32_t>((width + 7u) & ~7u);
}

// Right and bottom are exclusive, so 640 is allowed on a surface 640 wide, and empty rectangles
// pass. The sign tests come first because the casts would turn negative edges into huge values.
bool Inside(const Rect& r, uint32_t width, uint32_t height) {
  return r.left >= 0 && r.top >= 0 && r.left <= r.right && r.top <= r.bottom &&
         uint32_t(r.right) <= width && uint32_t(r.bottom) <= height;
}

// Batches the calling thread holds, of any surface.
thread_local int t_batchesHeld = 0;

}  // namespace

// The pixel locks of one call on up to two surfaces (the second may be null
// or the first): none for a surface the thread batches; both at once, so two
// threads blitting between the same two surfaces can't wait on each other;
// and inside a batch, never a wait for another thread's batch.
class VideoSurface::PixelLocks {
 public:
  PixelLocks(const VideoSurface& a, const VideoSurface* b, bool wait) {
    if (!a.BatchedByMe()) Need(a);
    if (b && b != &a && !b->BatchedByMe()) Need(*b);
    // This thread's batches already cover the surfaces, so the call may go ahead and the
    // destructor has nothing to unlock.
    if (count_ == 0) {
      held_ = true;
    } else if (!wait) {
      held_ = TryAll();
    } else if (t_batchesHeld == 0) {
      if (count_ == 1)
        surfaces_[0]->pixelMutex_.lock();
      else
        std::lock(surfaces_[0]->pixelMutex_, surfaces_[1]->pixelMutex_);
      held_ = true;
    } else {
      // Blocking here while holding a batch could deadlock with a thread that waits for that
      // batch. The loop retries past a plain lock or blit, but gives up with held_ false once a
      // needed surface has a batch owner. That owner is another thread, as surfaces batched by
      // this one were left out above.
      while (!(held_ = TryAll())) {
        for (int i = 0; i < count_; ++i)
          if (surfaces_[i]->batchOwner_.load(std::memory_order_relaxed) != std::thread::id{})
            return;
        std::this_thread::yield();
      }
    }
  }
  ~PixelLocks() {
    if (!held_) return;
    for (int i = 0; i < count_; ++i) surfaces_[i]->pixelMutex_.unlock();
  }
  PixelLocks(const PixelLocks&) = delete;
  PixelLocks& operator=(const PixelLocks&) = delete;
  bool Held() const { return held_; }

 private:
  void Need(const VideoSurface& s) { surfaces_[count_++] = &s; }
  bool TryAll() {
    if (count_ == 1) return surfaces_[0]->pixelMutex_.try_lock();
    // std::try_lock returns -1 when it has taken both; otherwise it has released whatever it took,
    // so a failed try leaves nothing held.
    return std::try_lock(surfaces_[0]->pixelMutex_, surfaces_[1]->pixelMutex_) == -1;
  }

  const VideoSurface* surfaces_[2] = {nullptr, nullptr};
  int count_ = 0;
  bool held_ = false;
};

VideoSurface::DrawBatch::DrawBatch(VideoSurface& surface) : surface_(surface) {
  // The pixel lock is not recursive, so a nested batch on the same thread only raises the depth.
  if (surface_.BatchedByMe()) {
    ++surface_.batchDepth_;
    return;
  }
  // A thread that has the surface locked holds its pixel lock already.
  if (!surface_.LockedByMe()) surface_.pixelMutex_.lock();
  surface_.batchOwner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
  surface_.batchDepth_ = 1;
  ++t_batchesHeld;
}

VideoSurface::DrawBatch::~DrawBatch() {
  if (--surface_.batchDepth_ > 0) return;
  surface_.batchOwner_.store(std::thread::id{}, std::memory_order_relaxed);
  --t_batchesHeld;
  // When a Lock outlives the batch, the pixel lock passes to it and Unlock releases it. In the
  // same way, an Unlock inside a batch leaves the pixel lock to the batch.
  if (!surface_.LockedByMe()) surface_.pixelMutex_.unlock();
}

VideoSurface::VideoSurface(uint32_t caps, uint32_t width, uint32_t height,
                           std::shared_ptr<VideoPresenter> presenter, const VideoFaultSlot* faults)
    : caps_(caps),
      width_(width),
      height_(height),
      pitch_(PitchFor(width)),
      faults_(faults),
      pixels_(size_t(PitchFor(width)) * height, 0),
      presenter_(std::move(presenter)) {}

// The members keep their defaults: size 0, no presenter and no fault slot. The calls test
// released_ before they take a fault, so this object uses up no injected failure.
VideoSurface::VideoSurface(ReleasedTag) : released_(true) {}

VideoSurface::~VideoSurface() {
  PalettePtr palette;
  {
    std::lock_guard<std::mutex> guard(stateMutex_);
    palette = palette_;
  }
  // The palette may be shared and live on, so it is told to stop reporting its changes to this
  // surface's presenter.
  if (palette && presenter_) palette->SetDisplay({});
}

const SurfacePtr& VideoSurface::Released() {
  static const SurfacePtr released(new VideoSurface(ReleasedTag{}));
  return released;
}

VideoResult VideoSurface::Lock(SurfaceDesc& desc, uint32_t flags) {
  if (released_) return DDERR_INVALIDOBJECT;
  if (VideoResult fault = TakeFault(faults_, VideoCall::Lock)) return fault;
  if (lost_) return DDERR_SURFACELOST;
  // Must come before the pixel lock is taken: a thread that locks a std::mutex it already holds
  // has undefined behaviour.
  if (LockedByMe()) return DDERR_SURFACEBUSY;
  if (!BatchedByMe()) {
    if (flags & DDLOCK_WAIT) {
      pixelMutex_.lock();
    } else if (!pixelMutex_.try_lock()) {
      return DDERR_SURFACEBUSY;
    }
    // MarkLost sets the flag without the pixel lock, so the test made before the wait may no
    // longer hold.
    if (lost_) {  // lost while we waited
      pixelMutex_.unlock();
      return DDERR_SURFACELOST;
    }
  }
  // The pixel lock stays held after the return; this owner id is what lets Unlock and the busy
  // tests recognise the thread.
  lockOwner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
  desc.flags =
      DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_LPSURFACE | DDSD_PIXELFORMAT;
  desc.width = width_;
  desc.height = height_;
  desc.pitch = pitch_;
  desc.bitsPerPixel = 8;
  desc.caps = caps_;
  desc.backBufferCount = 0;
  desc.pixels = pixels_.data();
  return DD_OK;
}

VideoResult VideoSurface::Unlock() {
  if (released_) return DDERR_INVALIDOBJECT;
  if (!LockedByMe()) return DDERR_NOTLOCKED;
  lockOwner_.store(std::thread::id{}, std::memory_order_relaxed);
  if (!BatchedByMe()) pixelMutex_.unlock();
  return DD_OK;
}

VideoResult VideoSurface::Blt(const Rect* destRect, VideoSurface* source, const Rect* sourceRect,
                              uint32_t flags, const BltFx* fx) {
  if (released_) return DDERR_INVALIDOBJECT;
  // The fault is taken before the arguments are checked, so a call with a bad rectangle uses up an
  // injected result too.
  if (VideoResult fault = TakeFault(faults_, VideoCall::Blt)) return fault;
  const Rect dest = destRect ? *destRect : Rect{0, 0, int32_t(width_), int32_t(height_)};
  if (!Inside(dest, width_, height_)) return DDERR_INVALIDRECT;
  const bool wait = (flags & DDBLT_WAIT) != 0;

  if (flags & DDBLT_COLORFILL) {
    if (!fx) return DDERR_INVALIDPARAMS;
    if (lost_) return DDERR_SURFACELOST;
    if (LockedByMe()) return DDERR_SURFACEBUSY;
    PixelLocks locks(*this, nullptr, wait);
    if (!locks.Held()) return DDERR_WASSTILLDRAWING;
    if (lost_) return DDERR_SURFACELOST;
    for (int32_t y = dest.top; y < dest.bottom; ++y) {
      std::memset(pixels_.data() + ptrdiff_t(y) * pitch_ + dest.left, fx->fillColor,
                  size_t(dest.Width()));
    }
    return DD_OK;
  }

  if (!source) return DDERR_INVALIDPARAMS;
  if (source->released_) return DDERR_INVALIDOBJECT;
  const Rect src =
      sourceRect ? *sourceRect : Rect{0, 0, int32_t(source->width_), int32_t(source->height_)};
  if (!Inside(src, source->width_, source->height_)) return DDERR_INVALIDRECT;
  bool mirrorX = false, mirrorY = false;
  // Mirroring needs both the flag and fx; with either missing the copy is made unmirrored.
  if ((flags & DDBLT_DDFX) && fx) {
    mirrorX = (fx->effects & DDBLTFX_MIRRORLEFTRIGHT) != 0;
    mirrorY = (fx->effects & DDBLTFX_MIRRORUPDOWN) != 0;
  }
  return BltCore(dest, source, src, (flags & DDBLT_KEYSRC) != 0, mirrorX, mirrorY, wait);
}

VideoResult VideoSurface::BltFast(uint32_t x, uint32_t y, VideoSurface* source,
                                  const Rect* sourceRect, uint32_t flags) {
  if (released_) return DDERR_INVALIDOBJECT;
  if (VideoResult fault = TakeFault(faults_, VideoCall::Blt)) return fault;
  if (!source) return DDERR_INVALIDPARAMS;
  if (source->released_) return DDERR_INVALIDOBJECT;
  const Rect src =
      sourceRect ? *sourceRect : Rect{0, 0, int32_t(source->width_), int32_t(source->height_)};
  if (!Inside(src, source->width_, source->height_)) return DDERR_INVALIDRECT;
  // Bounds x and y before the casts to int32_t below. A position equal to the width or height
  // passes here, but then only an empty source fits.
  if (x > width_ || y > height_) return DDERR_INVALIDRECT;
  const Rect dest{int32_t(x), int32_t(y), int32_t(x) + src.Width(), int32_t(y) + src.Height()};
  if (!Inside(dest, width_, height_)) return DDERR_INVALIDRECT;
  return BltCore(dest, source, src, (flags & DDBLTFAST_SRCCOLORKEY) != 0, false, false,
                 (flags & DDBLTFAST_WAIT) != 0);
}

// Cuts the source box to the surface and the clip, then shifts the result back into source
// coordinates. A source 32 wide at x = -10 on a surface 640 wide gives left 0 and right 22, so
// source columns 10 to 31 are copied.
VideoResult VideoSurface::BltClipped(int32_t x, int32_t y, VideoSurface* source, const Rect* clip,
                                     uint32_t flags) {
  if (released_) return DDERR_INVALIDOBJECT;
  if (!source) return DDERR_INVALIDPARAMS;
  if (source->released_) return DDERR_INVALIDOBJECT;
  // Wide, so that a box far outside never overflows.
  int64_t left = std::max<int64_t>(x, 0), top = std::max<int64_t>(y, 0);
  int64_t right = std::min<int64_t>(int64_t(x) + source->width_, width_);
  int64_t bottom = std::min<int64_t>(int64_t(y) + source->height_, height_);
  if (clip) {
    left = std::max<int64_t>(left, clip->left);
    top = std::max<int64_t>(top, clip->top);
    right = std::min<int64_t>(right, clip->right);
    bottom = std::min<int64_t>(bottom, clip->bottom);
  }
  // Returns before the fault is taken and before BltCore looks for lost or locked surfaces, so a
  // draw that is wholly outside succeeds even on a lost surface.
  if (left >= right || top >= bottom) return DD_OK;
  if (VideoResult fault = TakeFault(faults_, VideoCall::Blt)) return fault;
  const Rect dest{int32_t(left), int32_t(top), int32_t(right), int32_t(bottom)};
  const Rect src{int32_t(left - x), int32_t(top - y), int32_t(right - x), int32_t(bottom - y)};
  return BltCore(dest, source, src, (flags & DDBLTFAST_SRCCOLORKEY) != 0, false, false,
                 (flags & DDBLTFAST_WAIT) != 0);
}

VideoResult VideoSurface::ColorFill(const Rect* destRect, uint8_t color) {
  BltFx fx;
  fx.fillColor = color;
  return Blt(destRect, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
}

// Expects rectangles already checked against their surfaces, as it does no bounds test of its own.
// Equal sizes without mirroring are copied row by row; everything else goes to blit_rows::Blit.
VideoResult VideoSurface::BltCore(const Rect& dest, VideoSurface* source, const Rect& src,
                                  bool keyed, bool mirrorX, bool mirrorY, bool wait) {
  if (lost_ || source->lost_) return DDERR_SURFACELOST;
  if (LockedByMe() || source->LockedByMe()) return DDERR_SURFACEBUSY;
  uint8_t key = 0;
  // When the source has no colour key, keyed turns false and the pixels are copied plainly, even
  // though the caller asked for keying.
  if (keyed) keyed = source->SourceColorKey(key);
  const int32_t dw = dest.Width(), dh = dest.Height();
  const int32_t sw = src.Width(), sh = src.Height();
  if (dw == 0 || dh == 0 || sw == 0 || sh == 0) return DD_OK;

  PixelLocks locks(*this, source, wait);
  if (!locks.Held()) return DDERR_WASSTILLDRAWING;
  // Either surface may have been lost while this thread waited for the locks.
  if (lost_ || source->lost_) return DDERR_SURFACELOST;

  // A blit within one surface reads from a copy, so overlapping areas come out
  // as if the source had been read first.
  const uint8_t* from = source->pixels_.data() + ptrdiff_t(src.top) * source->pitch_ + src.left;
  ptrdiff_t fromPitch = source->pitch_;
  std::vector<uint8_t> copy;
  if (source == this) {
    copy.resize(size_t(sw) * sh);
    for (int32_t r = 0; r < sh; ++r)
      std::memcpy(copy.data() + size_t(r) * sw, from + r * fromPitch, sw);
    from = copy.data();
    // The copy holds only the source rectangle, so its rows lie sw bytes apart rather than a
    // surface pitch.
    fromPitch = sw;
  }

  uint8_t* to = pixels_.data() + ptrdiff_t(dest.top) * pitch_ + dest.left;
  if (dw == sw && dh == sh && !mirrorX && !mirrorY) {
    for (int32_t r = 0; r < dh; ++r) {
      if (keyed)
        blit_rows::CopyKeyed(to + r * ptrdiff_t(pitch_), from + r * fromPitch, dw, key);
      else
        blit_rows::Copy(to + r * ptrdiff_t(pitch_), from + r * fromPitch, dw);
    }
    return DD_OK;
  }
  blit_rows::Blit({from, fromPitch, sw, sh, to, pitch_, dw, dh, keyed, key, mirrorX, mirrorY});
  return DD_OK;
}

VideoResult VideoSurface::Flip(uint32_t flags) {
  if (released_) return DDERR_INVALIDOBJECT;
  if (VideoResult fault = TakeFault(faults_, VideoCall::Flip)) return fault;
  if (!(caps_ & DDSCAPS_PRIMARYSURFACE) || !presenter_) return DDERR_NOTFLIPPABLE;
  SurfacePtr back;
  {
    std::lock_guard<std::mutex> guard(stateMutex_);
    // Holds a reference, so the back buffer outlives the call even if it is detached meanwhile.
    // stateMutex_ is released before the pixel locks are taken.
    back = back_;
  }
  if (lost_ || (back && back->lost_)) return DDERR_SURFACELOST;
  if (LockedByMe() || (back && back->LockedByMe())) return DDERR_SURFACEBUSY;
  PixelLocks locks(*this, back.get(), (flags & DDFLIP_WAIT) != 0);
  if (!locks.Held()) return DDERR_WASSTILLDRAWING;
  if (lost_ || (back && back->lost_)) return DDERR_SURFACELOST;
  // Swaps the buffers without copying pixels, so a pointer obtained from an earlier Lock now
  // belongs to the other surface.
  if (back) pixels_.swap(back->pixels_);
  PresentLocked();
  return DD_OK;
}

// The caller holds the pixel locks, so the frame can't change while the presenter reads it.
// Without a palette, a zeroed table is passed.
void VideoSurface::PresentLocked() {
  PalettePtr palette = Palette();
  std::array<PaletteEntry, kPaletteSize> entries{};
  if (palette) entries = palette->Entries();
  presenter_->Present(pixels_.data(), pitch_, width_, height_, entries.data());
}

VideoResult VideoSurface::GetAttachedSurface(uint32_t caps, SurfacePtr& out) {
  if (released_) return DDERR_INVALIDOBJECT;
  if (VideoResult fault = TakeFault(faults_, VideoCall::GetAttachedSurface)) return fault;
  std::lock_guard<std::mutex> guard(stateMutex_);
  if (!(caps & DDSCAPS_BACKBUFFER) || !back_) return DDERR_NOTFOUND;
  out = back_;
  return DD_OK;
}

void VideoSurface::Attach(SurfacePtr back) {
  std::lock_guard<std::mutex> guard(stateMutex_);
  back_ = std::move(back);
}

VideoResult VideoSurface::SetColorKey(uint32_t flags, const ColorKey* key) {
  if (released_) return DDERR_INVALIDOBJECT;
  if (VideoResult fault = TakeFault(faults_, VideoCall::SetColorKey)) return fault;
  if (!(flags & DDCKEY_SRCBLT)) return DDERR_UNSUPPORTED;
  std::lock_guard<std::mutex> guard(stateMutex_);
  hasKey_ = key != nullptr;
  // Only the low byte counts: a key of 0x1FF becomes index 255.
  key_ = key ? uint8_t(key->low & 0xFF) : 0;
  return DD_OK;
}

bool VideoSurface::SourceColorKey(uint8_t& key) const {
  std::lock_guard<std::mutex> guard(stateMutex_);
  key = key_;
  return hasKey_;
}

// Exchanges the palette under stateMutex_, then tells the palettes and the presenter after
// releasing it. A null palette sends the presenter no change, so it keeps its current colours
// until the next frame.
VideoResult VideoSurface::SetPalette(PalettePtr palette) {
  if (released_) return DDERR_INVALIDOBJECT;
  if (VideoResult fault = TakeFault(faults_, VideoCall::SetPalette)) return fault;
  PalettePtr old;
  {
    std::lock_guard<std::mutex> guard(stateMutex_);
    old = palette_;
    palette_ = palette;
  }
  if (presenter_) {
    if (old && old != palette) old->SetDisplay({});
    if (palette) {
      // The presenter is set before the entries are read: a change made earlier is in the table
      // sent below, and a later one is reported by the palette itself.
      palette->SetDisplay(presenter_);
      presenter_->PaletteChanged(palette->Entries().data());
    }
  }
  return DD_OK;
}

VideoResult VideoSurface::GetPalette(PalettePtr& out) const {
  if (released_) return DDERR_INVALIDOBJECT;
  out = Palette();
  return out ? DD_OK : DDERR_NOPALETTEATTACHED;
}

PalettePtr VideoSurface::Palette() const {
  std::lock_guard<std::mutex> guard(stateMutex_);
  return palette_;
}

// Only sets the flag. The pixels stay until Restore clears them, and a thread that has the surface
// locked can still Unlock it.
void VideoSurface::MarkLost() {
  if (!released_) lost_ = true;
}

VideoResult VideoSurface::Restore() {
  if (released_) return DDERR_INVALIDOBJECT;
  if (VideoResult fault = TakeFault(faults_, VideoCall::Restore)) return fault;
  SurfacePtr back;
  {
    std::lock_guard<std::mutex> guard(stateMutex_);
    back = back_;
  }
  if (back) {
    // The back buffer goes first, and its failure leaves this surface lost. It takes a Restore
    // fault of its own, so one call on a flip chain can use up two.
    if (VideoResult result = back->Restore()) return result;
  }
  if (!lost_) return DD_OK;
  if (LockedByMe()) return DDERR_SURFACEBUSY;
  PixelLocks locks(*this, nullptr, true);
  // Even when waiting, this fails if the thread is inside a batch and the surface is in another
  // thread's batch.
  if (!locks.Held()) return DDERR_WASSTILLDRAWING;
  std::fill(pixels_.begin(), pixels_.end(), uint8_t{0});
  // Cleared only after the fill, so no call accepts the surface while old pixels remain.
  lost_ = false;
  return DD_OK;
}

std::vector<uint8_t> VideoSurface::CopyPixels() const {
  std::vector<uint8_t> out(size_t(width_) * height_);
  if (released_) return out;
  // The owner of a lock or a batch may read its own pixels.
  std::unique_lock<std::mutex> guard(pixelMutex_, std::defer_lock);
  if (!LockedByMe() && !BatchedByMe()) guard.lock();
  for (uint32_t y = 0; y < height_; ++y) {
    // Leaves out the row padding: at width 13, rows are read 16 bytes apart and 13 bytes of each
    // are kept.
    std::memcpy(out.data() + size_t(y) * width_, pixels_.data() + size_t(y) * pitch_, width_);
  }
  return out;
}

}  // namespace platform
