#pragma once

#include <cstdint>
#include <memory>

// Records, flags and result codes of the display stand-in (see VideoDevice.h).
// Names follow DirectDraw. The results the game branches on or prints keep
// DirectDraw's values (DDERR_SURFACELOST, and the errors that are generic COM
// errors); the other results and the flag words are this stand-in's own.
namespace platform {

class VideoSurface;
class VideoPalette;
using SurfacePtr = std::shared_ptr<VideoSurface>;
using PalettePtr = std::shared_ptr<VideoPalette>;

// HRESULT-style result: 0 is success, failures have the top bit set.
using VideoResult = int32_t;

constexpr VideoResult MakeVideoError(uint32_t code) {
  return static_cast<VideoResult>(0x88760000u | code);
}

inline constexpr VideoResult DD_OK = 0;
inline constexpr VideoResult DDERR_ALREADYINITIALIZED = MakeVideoError(5);
inline constexpr VideoResult DDERR_CANNOTATTACHSURFACE = MakeVideoError(10);
inline constexpr VideoResult DDERR_INVALIDCAPS = MakeVideoError(100);
inline constexpr VideoResult DDERR_INVALIDMODE = MakeVideoError(120);
inline constexpr VideoResult DDERR_INVALIDOBJECT = MakeVideoError(130);
inline constexpr VideoResult DDERR_INVALIDRECT = MakeVideoError(150);
inline constexpr VideoResult DDERR_NOEXCLUSIVEMODE = MakeVideoError(225);
inline constexpr VideoResult DDERR_NOTFOUND = MakeVideoError(255);
inline constexpr VideoResult DDERR_NOPALETTEATTACHED = MakeVideoError(300);
inline constexpr VideoResult DDERR_NOTFLIPPABLE = MakeVideoError(360);
inline constexpr VideoResult DDERR_SURFACEBUSY = MakeVideoError(430);
inline constexpr VideoResult DDERR_SURFACELOST = MakeVideoError(450);
inline constexpr VideoResult DDERR_WASSTILLDRAWING = MakeVideoError(540);
inline constexpr VideoResult DDERR_PRIMARYSURFACEALREADYEXISTS = MakeVideoError(564);
inline constexpr VideoResult DDERR_NOTLOCKED = MakeVideoError(584);
// These share the values of the generic COM errors.
inline constexpr VideoResult DDERR_GENERIC = static_cast<VideoResult>(0x80004005u);
inline constexpr VideoResult DDERR_UNSUPPORTED = static_cast<VideoResult>(0x80004001u);
inline constexpr VideoResult DDERR_OUTOFMEMORY = static_cast<VideoResult>(0x8007000Eu);
inline constexpr VideoResult DDERR_INVALIDPARAMS = static_cast<VideoResult>(0x80070057u);
inline constexpr VideoResult DDERR_NOTINITIALIZED = static_cast<VideoResult>(0x800401F0u);

// Rectangle in pixels; right and bottom are exclusive (the RECT layout).
struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool operator==(const Rect&) const = default;
};

// One palette entry: red, green, blue and a flag byte (PALETTEENTRY layout).
struct PaletteEntry {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t flags = 0;
  bool operator==(const PaletteEntry&) const = default;
};
inline constexpr uint8_t PC_NOCOLLAPSE = 0x04;
inline constexpr uint32_t kPaletteSize = 256;

// Cooperative levels.
inline constexpr uint32_t DDSCL_FULLSCREEN = 0x00000001;
inline constexpr uint32_t DDSCL_NORMAL = 0x00000008;
inline constexpr uint32_t DDSCL_EXCLUSIVE = 0x00000010;

// Which fields of a SurfaceDesc are meant.
inline constexpr uint32_t DDSD_CAPS = 0x00000001;
inline constexpr uint32_t DDSD_HEIGHT = 0x00000002;
inline constexpr uint32_t DDSD_WIDTH = 0x00000004;
inline constexpr uint32_t DDSD_PITCH = 0x00000008;
inline constexpr uint32_t DDSD_BACKBUFFERCOUNT = 0x00000020;
inline constexpr uint32_t DDSD_LPSURFACE = 0x00000800;
inline constexpr uint32_t DDSD_PIXELFORMAT = 0x00001000;

// Surface capabilities.
inline constexpr uint32_t DDSCAPS_BACKBUFFER = 0x00000004;
inline constexpr uint32_t DDSCAPS_COMPLEX = 0x00000008;
inline constexpr uint32_t DDSCAPS_FLIP = 0x00000010;
inline constexpr uint32_t DDSCAPS_FRONTBUFFER = 0x00000020;
inline constexpr uint32_t DDSCAPS_OFFSCREENPLAIN = 0x00000040;
inline constexpr uint32_t DDSCAPS_PRIMARYSURFACE = 0x00000200;
inline constexpr uint32_t DDSCAPS_SYSTEMMEMORY = 0x00000800;

// Surface description: what CreateSurface is asked for, and what Lock and
// GetDisplayMode fill in. Every pixel is one byte, a palette index (the
// display's own mode may report other bits when it describes the desktop).
struct SurfaceDesc {
  uint32_t flags = 0;  // DDSD_*
  uint32_t width = 0;
  uint32_t height = 0;
  int32_t pitch = 0;  // bytes from one row to the next
  uint32_t backBufferCount = 0;
  uint32_t bitsPerPixel = 8;
  uint32_t caps = 0;          // DDSCAPS_*
  uint8_t* pixels = nullptr;  // first pixel while locked
};

// What CreateSurface is asked for a full-screen primary surface with its
// chain of back buffers.
inline SurfaceDesc FlipChainDesc(uint32_t backBufferCount) {
  SurfaceDesc desc;
  desc.flags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  desc.caps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  desc.backBufferCount = backBufferCount;
  return desc;
}

// What CreateSurface is asked for an off-screen, system-memory surface.
inline SurfaceDesc OffscreenSurfaceDesc(uint32_t width, uint32_t height) {
  SurfaceDesc desc;
  desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc.caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
  desc.width = width;
  desc.height = height;
  return desc;
}

// Lock flags.
inline constexpr uint32_t DDLOCK_SURFACEMEMORYPTR = 0x00000000;
inline constexpr uint32_t DDLOCK_WAIT = 0x00000001;
inline constexpr uint32_t DDLOCK_READONLY = 0x00000010;
inline constexpr uint32_t DDLOCK_WRITEONLY = 0x00000020;

// Blt flags and effects.
inline constexpr uint32_t DDBLT_COLORFILL = 0x00000400;
inline constexpr uint32_t DDBLT_DDFX = 0x00000800;
inline constexpr uint32_t DDBLT_KEYSRC = 0x00008000;
inline constexpr uint32_t DDBLT_WAIT = 0x01000000;
inline constexpr uint32_t DDBLTFX_MIRRORLEFTRIGHT = 0x00000002;
inline constexpr uint32_t DDBLTFX_MIRRORUPDOWN = 0x00000004;

struct BltFx {
  uint32_t effects = 0;   // DDBLTFX_* with DDBLT_DDFX
  uint8_t fillColor = 0;  // palette index with DDBLT_COLORFILL
};

// BltFast flags.
inline constexpr uint32_t DDBLTFAST_NOCOLORKEY = 0x00000000;
inline constexpr uint32_t DDBLTFAST_SRCCOLORKEY = 0x00000001;
inline constexpr uint32_t DDBLTFAST_WAIT = 0x00000010;

// Colour keys (8-bit surfaces: one palette index).
inline constexpr uint32_t DDCKEY_SRCBLT = 0x00000008;
struct ColorKey {
  uint32_t low = 0;
  uint32_t high = 0;
};

// Flip flags.
inline constexpr uint32_t DDFLIP_WAIT = 0x00000001;

// Palette capabilities.
inline constexpr uint32_t DDPCAPS_8BIT = 0x00000004;
inline constexpr uint32_t DDPCAPS_INITIALIZE = 0x00000008;
inline constexpr uint32_t DDPCAPS_ALLOW256 = 0x00000040;

// The one display mode the stand-in offers for the game.
inline constexpr uint32_t kGameWidth = 640;
inline constexpr uint32_t kGameHeight = 480;
inline constexpr uint32_t kGameBits = 8;

struct DisplayMode {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t bitsPerPixel = 0;
  bool operator==(const DisplayMode&) const = default;
};

}  // namespace platform
