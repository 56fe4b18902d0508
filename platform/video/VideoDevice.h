#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/video/VideoFaultHook.h"
#include "platform/video/VideoTypes.h"

// The display stand-in (DirectDraw): one device object that sets the game's
// display mode and makes surfaces and palettes.
//
//   std::shared_ptr<VideoDevice> device;
//   VideoDevice::Create(device);                          // DirectDrawCreate
//   device->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
//   device->SetDisplayMode(640, 480, 8);
//   SurfaceDesc d; d.flags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT; d.backBufferCount = 1;
//   d.caps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
//   device->CreateSurface(d, primary);  primary->GetAttachedSurface(DDSCAPS_BACKBUFFER, back);
//   ... draw into back ...; primary->Flip();
//
// Full screen (exclusive level and the mode set): a primary surface of
// 640 x 480 with one back buffer; Flip exchanges them and presents. Windowed
// (normal level): one 640 x 480 primary surface, which is its own back buffer;
// its Flip presents it as it is. Off-screen surfaces (DDSCAPS_OFFSCREENPLAIN,
// DDSCAPS_SYSTEMMEMORY, or none) may have any size up to 16384 x 16384.
//
// Backends (chosen as platform/Backend.h says when the device is made):
// - SDL2 (platform/video/sdl/, registered by RegisterMediaBackends): a window on the screen. Each
// Flip hands the frame to
//   the video thread, which converts it through a 256-entry lookup of the
//   display palette into a streaming texture, scaled with nearest pixels and
//   kept at 4:3 (black bars). A palette change re-shows the last frame in the
//   new colours; it costs no work on the caller's side beyond copying 256
//   entries. Full screen (desktop resolution) by default;
//     MRV_WINDOWED=1           shows a resizable window instead;
//     MRV_WINDOW_SIZE=<w>x<h>  the window's size at the start (default 640x480).
// - Headless (platform/video/headless/): keeps the last flipped frame and the display
//   palette in memory (VideoPresenter::LastFrame, WriteLastFramePng);
//     MRV_FRAME_DUMP_DIR=<folder>  writes frame-<number>.png there (with a
//                                  PNG backend registered),
//     MRV_FRAME_DUMP_EVERY=<N>     every Nth flipped frame (default 1).
//   The headless desktop is 1024 x 768 x 32.
// Both backends keep surfaces in memory; they differ only in presenting.
namespace platform {

class VideoPresenter;

class VideoDevice {
 public:
  // DirectDrawCreate: the default display, on the registered real backend
  // unless UseHeadlessBackend(). DDERR_GENERIC when the screen can't be opened.
  [[nodiscard]] static VideoResult Create(std::shared_ptr<VideoDevice>& out);
  // A device on a backend of the caller's choice (tests); CreateReal gives
  // DDERR_GENERIC when no real backend is registered.
  [[nodiscard]] static VideoResult CreateHeadless(std::shared_ptr<VideoDevice>& out);
  [[nodiscard]] static VideoResult CreateReal(std::shared_ptr<VideoDevice>& out);

  // `faults`, when given, is asked before every call of the device and of
  // the surfaces and palettes it makes.
  explicit VideoDevice(std::shared_ptr<VideoPresenter> presenter,
                       const VideoFaultSlot* faults = nullptr);
  ~VideoDevice();  // restores the desktop mode
  VideoDevice(const VideoDevice&) = delete;
  VideoDevice& operator=(const VideoDevice&) = delete;

  // DDSCL_NORMAL, or DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN. The window is the
  // caller's own handle; it is recorded, the backend owns its screen window.
  VideoResult SetCooperativeLevel(uintptr_t window, uint32_t flags);
  // The current mode in width, height and bitsPerPixel (the desktop's until
  // SetDisplayMode).
  VideoResult GetDisplayMode(SurfaceDesc& desc);
  // Only 640 x 480 x 8, and only at the exclusive level.
  VideoResult SetDisplayMode(uint32_t width, uint32_t height, uint32_t bitsPerPixel);
  VideoResult RestoreDisplayMode();

  [[nodiscard]] VideoResult CreateSurface(const SurfaceDesc& desc, SurfacePtr& out);
  // DDPCAPS_8BIT (with DDPCAPS_ALLOW256, DDPCAPS_INITIALIZE) and 256 entries.
  [[nodiscard]] VideoResult CreatePalette(uint32_t caps, const PaletteEntry* entries,
                                          PalettePtr& out);

  // What leaving full screen does: the primary surface and its back buffer are
  // lost until restored.
  void LoseSurfaces();
  // LoseSurfaces on every device in full screen (the display mode set): the
  // window stand-in calls it when the game's window loses the focus.
  static void LoseFullScreenSurfaces();

  VideoPresenter& Presenter() const { return *presenter_; }
  std::shared_ptr<VideoPresenter> SharedPresenter() const { return presenter_; }
  uintptr_t Window() const;
  uint32_t CooperativeLevel() const;

 private:
  std::shared_ptr<VideoPresenter> presenter_;
  const VideoFaultSlot* const faults_;
  mutable std::mutex mutex_;
  uintptr_t window_ = 0;
  uint32_t level_ = 0;
  bool modeSet_ = false;
  std::weak_ptr<VideoSurface> primary_;
};

}  // namespace platform
