/*
 * Refers to a sprite in the shared pack through a handle, which is the pack's entry number plus 1,
 * so that 0 can mean empty. Loading obtains the entry and its data from TheSpritePack, and Release
 * gives the entry back. Draw picks the renderer by the sprite's kind; DrawEx packs its arguments
 * into DrawOptions and goes through Draw.
 */
#include "graphics/SpriteHandle.h"

#include "core/ThreadControl.h"
#include "core/TraceLog.h"
#include "graphics/DirectDrawDisplay.h"
#include "graphics/SpritePack.h"
#include "graphics/SpriteRenderer.h"

SpriteHandle::~SpriteHandle() {
  Release();
}

uint32_t SpriteHandle::Load(const char* name, uint32_t hint) {
  return LoadFromPack(name, hint);
}

uint32_t SpriteHandle::LoadFromPack(const char* name, uint32_t hint) {
  // A handle that is already loaded ignores the new name and keeps its sprite; to switch pictures,
  // call Release first.
  if (handle_ != 0) return handle_;
  SpriteData* data = nullptr;
  // A hint is a handle (entry + 1); the pack wants the entry itself.
  const uint32_t index = TheSpritePack.LoadSprite(name ? name : "", &data, hint ? hint - 1 : 0);
  data_ = data;
  handle_ = index + 1;
  return handle_;
}

void SpriteHandle::Release() {
  // Clearing handle_ below makes a second Release harmless. Once QuitFlag is set the pack is not
  // called and the handle keeps its value.
  if (handle_ == 0 || QuitFlag.load() != 0) return;
  TheSpritePack.ReleaseSprite(handle_ - 1);
  handle_ = 0;
}

uint8_t* SpriteHandle::LockSurface(int32_t* pitch) {
  if (!data_ || data_->header.kind != SpriteHeader::kRaw || !data_->raw) return nullptr;
  platform::SurfaceDesc desc;
  if (!SpriteRenderer::LockRestoring(*data_->raw, desc)) return nullptr;
  if (pitch) *pitch = desc.pitch;
  return desc.pixels;
}

void SpriteHandle::UnlockSurface(uint8_t* pixels) {
  if (pixels && data_ && data_->raw) data_->raw->Unlock();
}

int SpriteHandle::Draw(int x, int y, const DrawOptions* options) {
  // Static because the options keep its address. It applies just when no options are given: a null
  // clip in the caller's options is passed on as it is.
  static const platform::Rect kScreen{0, 0, 640, 480};
  DrawOptions o;
  if (options) {
    // A copy, so that filling in the back surface below does not alter the caller's options.
    o = *options;
  } else {
    o.clip = &kScreen;
  }
  // An empty handle (never loaded, or released: its data may be gone) draws nothing.
  if (handle_ == 0 || !data_) return 1;
  try {
    const uint8_t kind = data_->header.kind;
    if (kind != SpriteHeader::kRaw && kind != SpriteHeader::kNck) return 1;
    // Held for the length of the draw, so a display released meanwhile
    // leaves a valid (failing) surface behind.
    platform::SurfacePtr back;
    if (!o.target) {
      back = BackSurface.Use();
      o.target = back.get();
    }
    if (kind == SpriteHeader::kRaw) return SpriteRenderer::DrawRaw(*data_, x, y, o);
    return SpriteRenderer::DrawNck(*data_, x, y, o);
  } catch (...) {
    TheTraceLog << "* ERR = x11, " << x << ", " << y << ", " << handle_ << ", " << o.flags
                << "\r\n";
    // Rethrown after the position and handle are traced. A failure under DrawEx therefore leaves
    // two lines, x11 and then x9.
    throw;
  }
}

int SpriteHandle::DrawEx(int x, int y, const platform::Rect* clip, uint16_t,
                         const platform::Rect* wrap, platform::VideoSurface* target, bool mirror,
                         uint8_t, int translucent) {
  DrawOptions o;
  o.clip = clip;
  o.wrap = wrap;
  o.target = target;
  // Any nonzero translucent value sets the flag; unlike Sprite::Draw, no Dither setting is
  // consulted here.
  o.flags = (mirror ? DrawOptions::kMirror : 0) | (translucent ? DrawOptions::kTranslucent : 0);
  o.outlineColor = 0;
  try {
    return Draw(x, y, &o);
  } catch (...) {
    TheTraceLog << "* ERR = x9\r\n";
    throw;
  }
}
