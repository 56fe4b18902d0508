#include "graphics/SpriteRenderer.h"

#include <algorithm>

#include "graphics/NckDecoder.h"
#include "graphics/SpritePlacement.h"
#include "graphics/SystemSurface.h"

thread_local bool NoShadowRuns = false;

namespace {

using platform::Rect;
using platform::VideoSurface;

Rect Bounds(const VideoSurface& s) {
  return {0, 0, static_cast<int32_t>(s.Width()), static_cast<int32_t>(s.Height())};
}

struct Placed {
  int32_t x;
  int32_t y;
};

// x + offset, held at the ends of the int32 range.
int32_t OffsetBy(int32_t x, int16_t offset) {
  int32_t sum;
  if (__builtin_add_overflow(x, offset, &sum)) return offset > 0 ? INT32_MAX : INT32_MIN;
  return sum;
}

// The position with the sprite's offsets, unless the caller already placed it.
Placed Place(const SpriteHeader& h, int x, int y, uint32_t flags) {
  if (flags & DrawOptions::kPlaced) return {x, y};
  const bool mirror = (flags & DrawOptions::kMirror) != 0;
  return {OffsetBy(x, mirror ? h.mirrorOffsetX : h.offsetX),
          OffsetBy(y, mirror ? h.mirrorOffsetY : h.offsetY)};
}

// The clip of a draw without wrap: the given one cut to the target, or the target.
Rect DrawClip(const Rect* clip, const VideoSurface& target) {
  const Rect bounds = Bounds(target);
  if (!clip) return bounds;
  Rect r;
  if (!SpritePlacement::Clip(*clip, bounds, &r)) return {0, 0, 0, 0};
  return r;
}

// A wrapped draw has no edges of its own: without a clip nothing is cut
// before the box is laid onto the torus.
bool WrapClip(const Rect* clip, const Rect& box, Rect* clipped) {
  if (!clip) {
    *clipped = box;
    return !IsEmptyRect(box);
  }
  return SpritePlacement::Clip(box, *clip, clipped);
}

uint32_t FastKey(bool keyed) {
  return (keyed ? platform::DDBLTFAST_SRCCOLORKEY : platform::DDBLTFAST_NOCOLORKEY) |
         platform::DDBLTFAST_WAIT;
}

Rect SourceOf(const Rect& dest, int32_t boxX, int32_t boxY) {
  return {dest.left - boxX, dest.top - boxY, dest.right - boxX, dest.bottom - boxY};
}

// The target locked (restored while lost) while it lives; empty when it
// could not be locked.
class LockedPixels {
 public:
  explicit LockedPixels(VideoSurface& target) : target_(target) {
    platform::SurfaceDesc desc;
    if (!SpriteRenderer::LockRestoring(target, desc)) return;
    locked_ = true;
    view_ = {desc.pixels, desc.pitch, static_cast<int32_t>(target.Width()),
             static_cast<int32_t>(target.Height())};
  }
  ~LockedPixels() {
    if (locked_) target_.Unlock();
  }
  LockedPixels(const LockedPixels&) = delete;
  LockedPixels& operator=(const LockedPixels&) = delete;

  const platform::PixelView& View() const { return view_; }

 private:
  VideoSurface& target_;
  platform::PixelView view_;
  bool locked_ = false;
};

template <typename DrawInto>
[[gnu::noinline]] void DrawLocked(VideoSurface& target, const DrawInto& draw) {
  const LockedPixels pixels(target);
  if (!pixels.View().Empty()) draw(pixels.View());
}

// Runs draw(pixels) on the pixels a run-length draw writes: those of the
// thread's batch when the target is in one, else the target locked for the
// draw. Nothing when it could not be locked.
template <typename DrawInto>
inline void DrawOnTarget(VideoSurface& target, const DrawInto& draw) {
  const platform::PixelView batch = target.BatchPixels();
  if (!batch.Empty())
    draw(batch);
  else
    DrawLocked(target, draw);
}

// What the decoder needs of a draw besides its place and clip.
NckDecoder::Params ParamsOf(const SpriteHeader& h, const DrawOptions& options) {
  NckDecoder::Params p;
  p.width = h.width;
  p.height = h.height;
  p.mirror = (options.flags & DrawOptions::kMirror) != 0;
  p.shadows = !NoShadowRuns;
  return p;
}

// One piece, cut to its window. Kept out of DrawNck, whose common draw then
// stays small.
[[gnu::noinline]] void DrawNckCut(const SpriteData& sprite, Placed at, const Rect& clip,
                                  const DrawOptions& options) {
  VideoSurface& target = *options.target;
  NckDecoder::Params p = ParamsOf(sprite.header, options);
  p.x = at.x;
  p.y = at.y;
  p.clip = clip;
  p.outline = (options.flags & DrawOptions::kOutline) != 0;
  p.outlineColor = options.outlineColor;
  NckDecoder::Window window;
  if (!NckDecoder::MakeWindow(p, static_cast<int32_t>(target.Width()),
                              static_cast<int32_t>(target.Height()), &window))
    return;
  DrawOnTarget(target, [&](const platform::PixelView& pixels) {
    NckDecoder::Draw(pixels, sprite.nck.data(), sprite.nckIndex, p, window);
  });
}

// Wrapped: each piece is a draw of its own, placed, without the outline.
[[gnu::noinline]] void DrawNckWrapped(const SpriteData& sprite, Placed at,
                                      const DrawOptions& options) {
  VideoSurface& target = *options.target;
  const SpriteHeader& h = sprite.header;
  Rect clipped;
  if (!WrapClip(options.clip, SpritePlacement::Box(at.x, at.y, h.width, h.height), &clipped))
    return;
  const SpritePlacement::Pieces pieces = SpritePlacement::Wrap(
      clipped, *options.wrap, Bounds(target), SpritePlacement::WrapMode::WholePeriods);
  if (pieces.count == 0) return;
  NckDecoder::Params p = ParamsOf(h, options);
  DrawOnTarget(target, [&](const platform::PixelView& pixels) {
    for (int i = 0; i < pieces.count; ++i) {
      const auto& piece = pieces.piece[i];
      p.x = at.x - piece.shiftX;
      p.y = at.y - piece.shiftY;
      p.clip = piece.dest;
      NckDecoder::Draw(pixels, sprite.nck.data(), sprite.nckIndex, p);
    }
  });
}

}  // namespace

bool SpriteRenderer::LockRestoring(VideoSurface& surface, platform::SurfaceDesc& desc) {
  platform::VideoResult r = surface.Lock(desc, platform::DDLOCK_WAIT);
  for (int attempt = 0; r == platform::DDERR_SURFACELOST && attempt < kRestoreAttempts; ++attempt) {
    surface.Restore();
    r = surface.Lock(desc, platform::DDLOCK_WAIT);
  }
  return r == platform::DD_OK;
}

int SpriteRenderer::DrawNck(const SpriteData& sprite, int x, int y, const DrawOptions& options) {
  VideoSurface& target = *options.target;
  const SpriteHeader& h = sprite.header;
  const Placed at = Place(h, x, y, options.flags);
  if (options.wrap) {
    DrawNckWrapped(sprite, at, options);
    return 0;
  }
  const int32_t targetWidth = static_cast<int32_t>(target.Width());
  const int32_t targetHeight = static_cast<int32_t>(target.Height());
  const Rect bounds = Bounds(target);
  const Rect& clip = options.clip ? *options.clip : bounds;
  if ((options.flags & (DrawOptions::kMirror | DrawOptions::kOutline)) ||
      !NckDecoder::IsWhole(sprite.nckIndex, at.x, at.y, h.width, h.height, clip, targetWidth,
                           targetHeight)) {
    DrawNckCut(sprite, at, clip, options);
    return 0;
  }
  // Most draws: a tile or a figure well inside the view.
  const bool shadows = !NoShadowRuns;
  DrawOnTarget(target, [&](const platform::PixelView& pixels) {
    NckDecoder::DrawWhole(pixels.pixels, pixels.pitch, sprite.nck.data(), sprite.nckIndex, at.x,
                          at.y, shadows);
  });
  return 0;
}

int SpriteRenderer::DrawRaw(const SpriteData& sprite, int x, int y, const DrawOptions& options) {
  if (!sprite.raw) return 0;
  const SpriteHeader& h = sprite.header;
  const Placed at = Place(h, x, y, options.flags);
  const RawPicture picture{*sprite.raw, SpritePlacement::Box(at.x, at.y, h.width, h.height),
                           h.colorKeyed != 0, h.colorKey};
  BlitRaw(picture, options, SpritePlacement::WrapMode::WholePeriods);
  return 0;
}

void SpriteRenderer::BlitRaw(const RawPicture& picture, const DrawOptions& options,
                             SpritePlacement::WrapMode wrapMode) {
  VideoSurface& source = picture.surface;
  VideoSurface& target = *options.target;
  const Rect& box = picture.box;
  const uint32_t fast = FastKey(picture.keyed);
  const bool mirror = (options.flags & DrawOptions::kMirror) != 0;
  if (options.wrap) {
    Rect clipped;
    if (!WrapClip(options.clip, box, &clipped)) return;
    const auto pieces = SpritePlacement::Wrap(clipped, *options.wrap, Bounds(target), wrapMode);
    if (pieces.count == 0) return;
    platform::SurfacePtr mirrored;
    if (mirror) {
      mirrored = MirroredCopy(source, picture.colorKey, "Draw Sprite", "Draw Sprite 2");
      if (!mirrored) return;
    }
    VideoSurface& from = mirror ? *mirrored : source;
    for (int i = 0; i < pieces.count; ++i) {
      const auto& piece = pieces.piece[i];
      target.BltClipped(box.left - piece.shiftX, box.top - piece.shiftY, &from, &piece.dest, fast);
    }
    return;
  }

  Rect shown;
  if (mirror) {
    // The mirrored copy is made only for a draw that shows.
    if (!SpritePlacement::Clip(box, DrawClip(options.clip, target), &shown)) return;
    platform::SurfacePtr mirrored =
        MirroredCopy(source, picture.colorKey, "Draw Sprite 3", "Draw Sprite 4");
    if (mirrored) target.BltClipped(box.left, box.top, mirrored.get(), options.clip, fast);
  } else if (options.flags & (DrawOptions::kStretch | DrawOptions::kTranslucent)) {
    // Not copies of the whole picture: both take the part that shows.
    if (!SpritePlacement::Clip(box, DrawClip(options.clip, target), &shown)) return;
    const Rect src = SourceOf(shown, box.left, box.top);
    if (options.flags & DrawOptions::kStretch)
      target.Blt(nullptr, &source, &src,
                 (picture.keyed ? platform::DDBLT_KEYSRC : 0) | platform::DDBLT_WAIT);
    else
      CopyTranslucent(source, src, target, shown.left, shown.top, picture.colorKey);
  } else {
    target.BltClipped(box.left, box.top, &source, options.clip, fast);
  }
}

void SpriteRenderer::CopyTranslucent(VideoSurface& source, const Rect& src, VideoSurface& target,
                                     int32_t destX, int32_t destY, uint8_t colorKey) {
  // The target first, then the source: the order a draw batch of the target
  // takes them in, so two threads never hold them the other way round.
  platform::SurfaceDesc d;
  if (!LockRestoring(target, d)) return;
  platform::SurfaceDesc s;
  if (!LockRestoring(source, s)) {
    target.Unlock();
    return;
  }
  // Cut once more to both surfaces: the caller's rectangles come from clipping,
  // but a hand copy must never trust them.
  const int32_t rows =
      std::min<int32_t>(src.Height(), static_cast<int32_t>(target.Height()) - destY);
  const int32_t cols = std::min<int32_t>(src.Width(), static_cast<int32_t>(target.Width()) - destX);
  if (src.left >= 0 && src.top >= 0 && src.right <= static_cast<int32_t>(source.Width()) &&
      src.bottom <= static_cast<int32_t>(source.Height()) && destX >= 0 && destY >= 0) {
    for (int32_t r = 0; r < rows; ++r) {
      const int32_t targetRow = destY + r;
      const uint8_t* from = s.pixels + static_cast<intptr_t>(src.top + r) * s.pitch;
      uint8_t* to = d.pixels + static_cast<intptr_t>(targetRow) * d.pitch + destX;
      // Sprite column c lands on target column destX + (c - src.left).
      int32_t c = src.left + (((src.left + targetRow) & 1) ? 0 : 1);
      for (; c < src.left + cols; c += 2) {
        const uint8_t v = from[c];
        if (v != colorKey) to[c - src.left] = v;
      }
    }
  }
  source.Unlock();
  target.Unlock();
}

platform::SurfacePtr SpriteRenderer::MirroredCopy(VideoSurface& source, uint8_t colorKey,
                                                  const char* createStep, const char* keyStep) {
  platform::SurfacePtr copy;
  if (!SystemSurface::Create(source.Width(), source.Height(), colorKey, createStep, keyStep, &copy))
    return nullptr;
  platform::BltFx fx;
  fx.effects = platform::DDBLTFX_MIRRORLEFTRIGHT;
  copy->Blt(nullptr, &source, nullptr, platform::DDBLT_DDFX | platform::DDBLT_WAIT, &fx);
  return copy;
}
