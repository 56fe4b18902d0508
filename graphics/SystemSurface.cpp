/*
 * Makes off-screen surfaces on the display's video device and fills them with pixels. Create
 * builds on CreatePlain and adds the source colour key; each hands its surface over only when its
 * last step has succeeded. CopyIn then works on a finished surface under a lock.
 */
#include "graphics/SystemSurface.h"

#include <algorithm>
#include <cstring>

#include "graphics/DirectDrawDisplay.h"
#include "platform/video/VideoDevice.h"

bool SystemSurface::CreatePlain(uint32_t width, uint32_t height, const char* createStep,
                                platform::SurfacePtr* out) {
  out->reset();
  // A zero side is raised to 1, so an empty sprite still gets a surface: 0 x 20 becomes 1 x 20.
  const platform::SurfaceDesc desc =
      platform::OffscreenSurfaceDesc(std::max<uint32_t>(width, 1), std::max<uint32_t>(height, 1));
  platform::SurfacePtr surface;
  std::shared_ptr<platform::VideoDevice> device = TheDisplay ? TheDisplay->Device() : nullptr;
  const platform::VideoResult r =
      device ? device->CreateSurface(desc, surface) : platform::DDERR_NOTINITIALIZED;
  if (!CheckDD(r, createStep)) return false;
  *out = std::move(surface);
  return true;
}

bool SystemSurface::Create(uint32_t width, uint32_t height, uint8_t colorKey,
                           const char* createStep, const char* keyStep, platform::SurfacePtr* out) {
  platform::SurfacePtr surface;
  if (!CreatePlain(width, height, createStep, &surface)) return false;
  platform::ColorKey key;
  // Equal ends make the key range a single colour.
  key.low = key.high = colorKey;
  if (!CheckDD(surface->SetColorKey(platform::DDCKEY_SRCBLT, &key), keyStep)) return false;
  *out = std::move(surface);
  return true;
}

platform::VideoResult SystemSurface::CopyIn(platform::VideoSurface& surface, const uint8_t* pixels,
                                            uint32_t width, uint32_t height) {
  platform::SurfaceDesc desc;
  const platform::VideoResult r = surface.Lock(desc, platform::DDLOCK_WAIT);
  if (r != platform::DD_OK) return r;
  const uint32_t w = std::min(width, surface.Width());
  // An empty sprite has no pixels to copy (and may have no buffer).
  const uint32_t h = w == 0 ? 0 : std::min(height, surface.Height());
  // Source rows stay `width` bytes apart even when clipped: 10-pixel rows going into an 8-pixel
  // surface copy 8 bytes and step 10.
  for (uint32_t y = 0; y < h; ++y)
    std::memcpy(desc.pixels + static_cast<intptr_t>(y) * desc.pitch,
                pixels + static_cast<size_t>(y) * width, w);
  surface.Unlock();
  return platform::DD_OK;
}
