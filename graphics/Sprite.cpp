/*
 * Keeps one 8-bit picture as a surface plus a header with its size, offsets and colour key. Create
 * and Load set both, and Draw combines them into a box and options for SpriteRenderer. Load and
 * LoadPalette hold the pack's lock from the name lookup to the last read. Pixel access goes
 * through Lock and Unlock, which must be paired.
 */
#include "graphics/Sprite.h"

#include <vector>

#include "core/CAutoLock.h"
#include "graphics/DirectDrawDisplay.h"
#include "graphics/SpriteHeader.h"
#include "graphics/SpritePack.h"
#include "graphics/SpritePlacement.h"
#include "graphics/SpriteRenderer.h"
#include "graphics/SystemSurface.h"
#include "graphics/packs/SpritePackError.h"

std::atomic<bool> Sprite::Dither{false};

using platform::Rect;

Sprite::~Sprite() {
  Release();
}

void Sprite::Release() {
  // Surfaces are shared objects: dropping ours is safe even while the game
  // quits and the display is gone.
  surface_.reset();
}

bool Sprite::Create(uint16_t width, uint16_t height, uint32_t keyed, uint8_t colorKey,
                    int16_t offsetX, int16_t offsetY, int16_t mirrorOffsetX,
                    int16_t mirrorOffsetY) {
  // Unlike Load, this changes the sprite before success is known: if the surface can't be made,
  // the old picture is gone and the header already has the new values.
  Release();
  header_ = SpriteHeader{};
  header_.width = width;
  header_.height = height;
  header_.colorKeyed = keyed;
  header_.colorKey = colorKey;
  header_.offsetX = offsetX;
  header_.offsetY = offsetY;
  header_.mirrorOffsetX = mirrorOffsetX;
  header_.mirrorOffsetY = mirrorOffsetY;
  return SystemSurface::Create(width, height, colorKey, "Create Sprite", "Create Sprite 2",
                               &surface_);
}

bool Sprite::Load(const char* name) {
  // The pack keeps a read position that SetReadPosition sets and the following reads continue
  // from, so the lock must span them all. Another reader in between could move it.
  CAutoLock guard(TheSpritePack.Lock());
  const uint32_t offset = TheSpritePack.FindOffset(name ? name : "");
  const uint8_t file = TheSpritePack.FindFile(name ? name : "");
  uint8_t head[SpriteHeader::kSize];
  TheSpritePack.SetReadPosition(file, offset);
  TheSpritePack.Read(file, head, SpriteHeader::kSize);
  const SpriteHeader h = SpriteHeader::Parse(head);
  // Only RAW pixels can be read into a surface; anything else would read
  // width x height bytes of whatever follows.
  if (h.kind != SpriteHeader::kRaw)
    throw SpritePackError(std::string("\"") + (name ? name : "") + "\" is not a RAW sprite");
  // Widened first because two uint16_t values multiply as int: 65535 * 65535 is 4294836225, beyond
  // its range. The size is then checked before the buffer is allocated.
  const uint64_t bytes = static_cast<uint64_t>(h.width) * h.height;
  TheSpritePack.CheckReadable(file, bytes);
  std::vector<uint8_t> pixels(static_cast<size_t>(bytes));
  // A sprite with zero width or height has no pixels to read, and its vector may have no buffer.
  if (!pixels.empty())
    TheSpritePack.Read(file, pixels.data(), static_cast<uint32_t>(pixels.size()));

  platform::SurfacePtr surface;
  if (!SystemSurface::Create(h.width, h.height, h.colorKey, "Load Sprite", "Load Sprite 2",
                             &surface))
    return false;
  if (!CheckDD(SystemSurface::CopyIn(*surface, pixels.data(), h.width, h.height), "Load Sprite 3"))
    return false;
  // The new surface stays in a local until here, so every earlier return or exception leaves the
  // old picture and header in place.
  surface_ = std::move(surface);
  header_ = h;
  return true;
}

void Sprite::LoadPalette(const char* name) {
  CAutoLock guard(TheSpritePack.Lock());
  // The buffer is made once and refilled by later loads, so a pointer from GetPalette stays valid
  // across them.
  if (!palette_) palette_ = std::make_unique<Palette>();
  const uint32_t offset = TheSpritePack.FindOffset(name ? name : "");
  const uint8_t file = TheSpritePack.FindFile(name ? name : "");
  // The colours start after 4 bytes that are read but not used. Of the 772 bytes, entry 0 has its
  // red at 4 and entry 255 its blue at 771, the last one.
  uint8_t rgb[4 + 3 * platform::kPaletteSize];
  TheSpritePack.SetReadPosition(file, offset);
  TheSpritePack.Read(file, rgb, sizeof rgb);
  for (uint32_t i = 0; i < platform::kPaletteSize; ++i) {
    (*palette_)[i] = {rgb[4 + 3 * i], rgb[5 + 3 * i], rgb[6 + 3 * i], 0};
  }
}

uint8_t* Sprite::Lock(int32_t* pitch) {
  if (!surface_) return nullptr;
  platform::SurfaceDesc desc;
  if (!SpriteRenderer::LockRestoring(*surface_, desc)) return nullptr;
  if (pitch) *pitch = desc.pitch;
  return desc.pixels;
}

void Sprite::Unlock(uint8_t* pixels) {
  // Takes the pointer Lock returned; the null of a failed Lock makes this do nothing, so an
  // unlocked surface is not unlocked.
  if (pixels && surface_) surface_->Unlock();
}

std::unique_ptr<platform::SurfaceDC> Sprite::GetDC() {
  platform::PalettePtr palette = TheDisplay ? TheDisplay->DisplayPalette() : nullptr;
  return std::make_unique<platform::SurfaceDC>(
      surface_ ? surface_ : platform::VideoSurface::Released(), palette);
}

void Sprite::Draw(int x, int y, const Rect* clip, uint16_t, const Rect* wrap,
                  platform::VideoSurface* target, bool mirror, int8_t, int translucent) {
  if (!surface_ || !target) return;
  const SpriteHeader& h = header_;
  // Summed in 64 bits, so a coordinate near the limit of int can't overflow when the offset is
  // added.
  const int64_t bx = static_cast<int64_t>(x) + (mirror ? h.mirrorOffsetX : h.offsetX);
  const int64_t by = static_cast<int64_t>(y) + (mirror ? h.mirrorOffsetY : h.offsetY);
  const SpriteRenderer::RawPicture picture{
      *surface_, SpritePlacement::Box(bx, by, h.width, h.height), h.colorKeyed != 0, h.colorKey};
  // The argument forces the checkerboard whatever the setting, while the sprite's own flag counts
  // just when Dither is on.
  const bool checkerboard = translucent || (Dither.load() && translucent_);
  DrawOptions options;
  options.clip = clip;
  options.wrap = wrap;
  options.target = target;
  options.flags =
      (mirror ? DrawOptions::kMirror : 0) | (checkerboard ? DrawOptions::kTranslucent : 0);
  SpriteRenderer::BlitRaw(picture, options, SpritePlacement::WrapMode::OnePeriod);
}
