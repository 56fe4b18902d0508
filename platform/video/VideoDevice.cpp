/*
 * Implements the display device: requests are checked against the recorded cooperative level and
 * mode, then surfaces and palettes are made or the presenter is told to switch full screen. The
 * level has to come first: a primary surface needs one, and the display mode and a flip chain need
 * the exclusive one. Each device guards its state with its own mutex, while a global list under
 * another lock holds the devices whose mode is set, so that losing full screen can reach them all.
 */
#include "platform/video/VideoDevice.h"

#include <new>
#include <vector>

#include "platform/Backend.h"
#include "platform/video/VideoPalette.h"
#include "platform/video/VideoPresenter.h"
#include "platform/video/VideoSurface.h"
#include "platform/video/headless/HeadlessVideoPresenter.h"

namespace platform {

namespace {

constexpr uint32_t kMaxSurfaceSide = 16384;

// The devices whose display mode is set.
std::mutex g_fullScreenMutex;
std::vector<VideoDevice*> g_fullScreen;

// Erasing first keeps a device that sets its mode twice from being listed twice; erasing one that
// is not listed does nothing.
void SetFullScreenMember(VideoDevice* device, bool member) {
  std::lock_guard<std::mutex> guard(g_fullScreenMutex);
  std::erase(g_fullScreen, device);
  if (member) g_fullScreen.push_back(device);
}

}  // namespace

VideoResult VideoDevice::Create(std::shared_ptr<VideoDevice>& out) {
  // A missing real backend falls back to the headless one here, whereas calling CreateReal
  // directly then fails.
  return UseHeadlessBackend() || !Registered().makeVideoPresenter ? CreateHeadless(out)
                                                                  : CreateReal(out);
}

VideoResult VideoDevice::CreateHeadless(std::shared_ptr<VideoDevice>& out) {
  const VideoFaultSlot& faults = HeadlessVideoPresenter::FaultSlot();
  // No device exists yet to ask on its own behalf, so the slot is asked directly. The device then
  // keeps the slot's address and passes it to what it makes, so the slot must outlive them all.
  if (VideoResult fault = faults.Take(VideoCall::CreateDevice)) return fault;
  out = std::make_shared<VideoDevice>(std::make_shared<HeadlessVideoPresenter>(), &faults);
  return DD_OK;
}

VideoResult VideoDevice::CreateReal(std::shared_ptr<VideoDevice>& out) {
  const auto make = Registered().makeVideoPresenter;
  if (!make) return DDERR_GENERIC;
  std::shared_ptr<VideoPresenter> presenter;
  if (VideoResult result = make(presenter)) return result;
  out = std::make_shared<VideoDevice>(std::move(presenter));
  return DD_OK;
}

VideoDevice::VideoDevice(std::shared_ptr<VideoPresenter> presenter, const VideoFaultSlot* faults)
    : presenter_(std::move(presenter)), faults_(faults) {}

VideoDevice::~VideoDevice() {
  // Has to come before the members go: LoseFullScreenSurfaces holds the list's lock while it uses
  // the devices, so this waits for such a walk to finish.
  SetFullScreenMember(this, false);
  if (modeSet_) presenter_->SetFullScreen(false);
}

VideoResult VideoDevice::SetCooperativeLevel(uintptr_t window, uint32_t flags) {
  // An injected fault returns before any state changes; the other calls that ask the slot do the
  // same.
  if (VideoResult fault = TakeFault(faults_, VideoCall::SetCooperativeLevel)) return fault;
  const bool normal = flags == DDSCL_NORMAL;
  // Both flags are required, so DDSCL_EXCLUSIVE alone is refused, and so is the pair combined with
  // DDSCL_NORMAL.
  const bool exclusive =
      (flags & (DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN)) == (DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN) &&
      !(flags & DDSCL_NORMAL);
  if (!normal && !exclusive) return DDERR_INVALIDPARAMS;
  std::lock_guard<std::mutex> guard(mutex_);
  window_ = window;
  level_ = flags;
  return DD_OK;
}

VideoResult VideoDevice::GetDisplayMode(SurfaceDesc& desc) {
  if (VideoResult fault = TakeFault(faults_, VideoCall::GetDisplayMode)) return fault;
  std::lock_guard<std::mutex> guard(mutex_);
  DisplayMode mode =
      modeSet_ ? DisplayMode{kGameWidth, kGameHeight, kGameBits} : presenter_->DesktopMode();
  desc.flags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
  desc.width = mode.width;
  desc.height = mode.height;
  desc.bitsPerPixel = mode.bitsPerPixel;
  // Rounds the bits up to whole bytes per pixel: 1024 pixels at 32 bits give 4096, and 15 bits
  // would count as 2 bytes.
  desc.pitch = int32_t(mode.width * ((mode.bitsPerPixel + 7) / 8));
  return DD_OK;
}

VideoResult VideoDevice::SetDisplayMode(uint32_t width, uint32_t height, uint32_t bitsPerPixel) {
  if (VideoResult fault = TakeFault(faults_, VideoCall::SetDisplayMode)) return fault;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    if (!(level_ & DDSCL_EXCLUSIVE)) return DDERR_NOEXCLUSIVEMODE;
    if (width != kGameWidth || height != kGameHeight || bitsPerPixel != kGameBits) {
      return DDERR_INVALIDMODE;
    }
    modeSet_ = true;
  }
  // Called with the device's mutex released. LoseFullScreenSurfaces takes the list's lock first
  // and a device's mutex second, so nesting them the other way round here could deadlock.
  SetFullScreenMember(this, true);
  presenter_->SetFullScreen(true);
  return DD_OK;
}

VideoResult VideoDevice::RestoreDisplayMode() {
  if (VideoResult fault = TakeFault(faults_, VideoCall::RestoreDisplayMode)) return fault;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    // With no mode set this succeeds without touching the presenter, so a repeated call is
    // harmless.
    if (!modeSet_) return DD_OK;
    modeSet_ = false;
  }
  SetFullScreenMember(this, false);
  presenter_->SetFullScreen(false);
  return DD_OK;
}

VideoResult VideoDevice::CreateSurface(const SurfaceDesc& desc, SurfacePtr& out) {
  if (VideoResult fault = TakeFault(faults_, VideoCall::CreateSurface)) return fault;
  if (!(desc.flags & DDSD_CAPS)) return DDERR_INVALIDPARAMS;
  // Allocation failures anywhere below become DDERR_OUTOFMEMORY instead of leaving as exceptions.
  try {
    if (desc.caps & DDSCAPS_PRIMARYSURFACE) {
      std::lock_guard<std::mutex> guard(mutex_);
      if (level_ == 0) return DDERR_NOEXCLUSIVEMODE;  // no cooperative level yet
      // The device holds its primary only weakly, so another can be made as soon as the last
      // outside reference is gone.
      if (!primary_.expired()) return DDERR_PRIMARYSURFACEALREADYEXISTS;
      const bool chain = (desc.caps & DDSCAPS_FLIP) != 0;
      if (chain) {
        if (!(level_ & DDSCL_EXCLUSIVE)) return DDERR_NOEXCLUSIVEMODE;
        if (!(desc.caps & DDSCAPS_COMPLEX) || !(desc.flags & DDSD_BACKBUFFERCOUNT)) {
          return DDERR_INVALIDPARAMS;
        }
        if (desc.backBufferCount != 1) return DDERR_UNSUPPORTED;
      }
      const uint32_t frontCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FRONTBUFFER |
                                 (chain ? DDSCAPS_FLIP | DDSCAPS_COMPLEX : 0u);
      // Only the primary gets the presenter; the back buffer and off-screen surfaces are made with
      // a null one.
      auto primary =
          std::make_shared<VideoSurface>(frontCaps, kGameWidth, kGameHeight, presenter_, faults_);
      if (chain) {
        primary->Attach(
            std::make_shared<VideoSurface>(DDSCAPS_BACKBUFFER | DDSCAPS_FLIP | DDSCAPS_COMPLEX,
                                           kGameWidth, kGameHeight, nullptr, faults_));
      }
      // Recorded only once the whole chain is built, so a failed allocation leaves no primary
      // registered and the caller can try again. It must also precede the move, which empties the
      // local pointer.
      primary_ = primary;
      out = std::move(primary);
      return DD_OK;
    }
    // A back buffer is made only together with its primary, so flip caps on any other surface are
    // refused.
    if (desc.caps & (DDSCAPS_FLIP | DDSCAPS_BACKBUFFER)) return DDERR_INVALIDCAPS;
    if ((desc.flags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT)) {
      return DDERR_INVALIDPARAMS;
    }
    if (desc.width == 0 || desc.height == 0) return DDERR_INVALIDPARAMS;
    // A side of exactly 16384 still passes; a larger one is turned down before any memory is asked
    // for.
    if (desc.width > kMaxSurfaceSide || desc.height > kMaxSurfaceSide) return DDERR_OUTOFMEMORY;
    // Keeps the system-memory flag if given, adds the off-screen one and drops the rest, so caps
    // of 0 become DDSCAPS_OFFSCREENPLAIN.
    const uint32_t caps =
        (desc.caps & (DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY)) | DDSCAPS_OFFSCREENPLAIN;
    out = std::make_shared<VideoSurface>(caps, desc.width, desc.height, nullptr, faults_);
    return DD_OK;
  } catch (const std::bad_alloc&) {
    return DDERR_OUTOFMEMORY;
  }
}

VideoResult VideoDevice::CreatePalette(uint32_t caps, const PaletteEntry* entries,
                                       PalettePtr& out) {
  if (VideoResult fault = TakeFault(faults_, VideoCall::CreatePalette)) return fault;
  if (!(caps & DDPCAPS_8BIT) || !entries) return DDERR_INVALIDPARAMS;
  out = std::make_shared<VideoPalette>(entries, faults_);
  return DD_OK;
}

void VideoDevice::LoseSurfaces() {
  SurfacePtr primary;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    // Taking a strong reference under the mutex keeps the surface alive for the marking below,
    // which runs with the mutex released.
    primary = primary_.lock();
  }
  if (!primary) return;
  SurfacePtr back;
  primary->MarkLost();
  // Both surfaces of a flip chain are lost together; if the lookup fails, the primary alone is
  // marked.
  if (primary->GetAttachedSurface(DDSCAPS_BACKBUFFER, back) == DD_OK) back->MarkLost();
}

void VideoDevice::LoseFullScreenSurfaces() {
  // Under the list's lock, so no device listed is destroyed meanwhile.
  std::lock_guard<std::mutex> guard(g_fullScreenMutex);
  for (VideoDevice* device : g_fullScreen) device->LoseSurfaces();
}

uintptr_t VideoDevice::Window() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return window_;
}

uint32_t VideoDevice::CooperativeLevel() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return level_;
}

}  // namespace platform
