/*
 * Owns the DirectDraw device, the screen surfaces and two palettes, and publishes the surfaces in
 * two global slots that drawing code reads. Create builds everything in order and registers
 * Release as the quit step; Release empties the slots before dropping what they point to. A
 * recursive mutex guards the members, and the getters hand out copies taken under it. The free
 * functions work on the live display through those slots and getters, and CheckDD turns a failed
 * call into a trace line and a program quit.
 */
#include "graphics/DirectDrawDisplay.h"

#include <algorithm>
#include <cstring>

#include "core/AppInfo.h"
#include "core/LanguageText.h"
#include "core/ThreadControl.h"
#include "core/TraceLog.h"
#include "platform/video/VideoPalette.h"
#include "platform/video/VideoSurface.h"

using namespace platform;

DirectDrawDisplay* TheDisplay = nullptr;
SurfaceSlot PrimarySurface;
SurfaceSlot BackSurface;

namespace {

// The exit message of a failed display call.
constexpr int kDisplayFailedText = 154;

struct ErrorNumber {
  VideoResult result;
  int number;
};

// The errors the display can give, numbered as the trace has always shown them.
constexpr ErrorNumber kErrorNumbers[] = {
    {DDERR_ALREADYINITIALIZED, 1}, {DDERR_CANNOTATTACHSURFACE, 3},
    {DDERR_GENERIC, 17},           {DDERR_INVALIDCAPS, 23},
    {DDERR_INVALIDMODE, 26},       {DDERR_INVALIDOBJECT, 27},
    {DDERR_INVALIDPARAMS, 28},     {DDERR_INVALIDRECT, 31},
    {DDERR_NOEXCLUSIVEMODE, 48},   {DDERR_NOPALETTEATTACHED, 56},
    {DDERR_NOTFLIPPABLE, 65},      {DDERR_NOTFOUND, 66},
    {DDERR_NOTINITIALIZED, 67},    {DDERR_NOTLOCKED, 68},
    {DDERR_OUTOFMEMORY, 75},       {DDERR_PRIMARYSURFACEALREADYEXISTS, 81},
    {DDERR_SURFACEBUSY, 85},       {DDERR_SURFACELOST, 87},
    {DDERR_UNSUPPORTED, 92},       {DDERR_WASSTILLDRAWING, 96},
};

// Lies above the table's highest number, 96, so it can't be mistaken for a listed error.
constexpr int kNotADisplayError = 100;

}  // namespace

// Searches the table in order; a result it doesn't list, DD_OK included, gives 100.
int DirectDrawErrorNumber(VideoResult result) {
  for (const ErrorNumber& e : kErrorNumbers) {
    if (e.result == result) return e.number;
  }
  return kNotADisplayError;
}

// True only for DD_OK. Otherwise it traces the failure, sets the exit message before asking for
// the quit, and returns false so that the caller can stop its own sequence. DDERR_SURFACELOST with
// step "Set View" traces "Error Number 87 In Method [Set View]"; a null step leaves the brackets
// empty.
bool CheckDD(VideoResult result, const char* step) {
  if (result == DD_OK) return true;
  TheTraceLog << "Error Number " << DirectDrawErrorNumber(result) << " In Method ["
              << (step ? step : "") << "]\r\n";
  TheThreadControl.SetExitMessage(1, TheLanguageText.GetText(kDisplayFailedText));
  TheThreadControl.Quit();
  return false;
}

// Black everywhere except index 255, which is white, so a surface filled with 0 shows black until
// other colours are set.
std::array<PaletteEntry, kPaletteSize> DirectDrawDisplay::InitialPalette() {
  std::array<PaletteEntry, kPaletteSize> entries;
  entries.fill(PaletteEntry{0, 0, 0, PC_NOCOLLAPSE});
  entries[255] = PaletteEntry{255, 255, 255, PC_NOCOLLAPSE};
  return entries;
}

DirectDrawDisplay::DirectDrawDisplay() = default;

// The quit step captures this object, so it is cleared first; left in place, it could call Release
// on a destroyed display.
DirectDrawDisplay::~DirectDrawDisplay() {
  if (quitStepSet_) TheThreadControl.SetQuitStep(ThreadControl::QuitStep::ReleaseDisplay, {});
  Release();
}

// The three numeric arguments are ignored: full screen uses the game's own mode constants. An
// early return leaves the parts made so far for Release to drop, and created_ becomes 1 only after
// the last step. Only a failed device creation goes through CheckDD here; later failures are just
// returned.
VideoResult DirectDrawDisplay::Create(void* windowHandle, uint32_t, uint32_t, uint32_t) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  const uintptr_t window = reinterpret_cast<uintptr_t>(windowHandle);
  window_ = window;
  // The quit routine releases the display.
  TheThreadControl.SetQuitStep(ThreadControl::QuitStep::ReleaseDisplay, [this] { Release(); });
  quitStepSet_ = true;
  TheTraceLog << "* DRW = 1-1\r\n";
  VideoResult result = VideoDevice::Create(device_);
  TheTraceLog << "* DRW = 1-2\r\n";
  if (!CheckDD(result, "DirectDraw Init")) return result;

  TheTraceLog << "* DRW = 1-3\r\n";
  result = device_->SetCooperativeLevel(
      window, windowed_ ? DDSCL_NORMAL : DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
  if (result) return result;

  SurfaceDesc mode;  // this call's own description record
  // Read before any SetDisplayMode, since afterwards this would describe the game's mode and not
  // the desktop's.
  if ((result = device_->GetDisplayMode(mode))) return result;
  desktopWidth_ = mode.width;
  desktopHeight_ = mode.height;
  desktopBits_ = mode.bitsPerPixel;
  TheTraceLog << "* DRW = 1-4\r\n";

  if (windowed_) {
    TheTraceLog << "* DRW = 1-6b\r\n";
    SurfaceDesc desc;
    desc.flags = DDSD_CAPS;
    desc.caps = DDSCAPS_PRIMARYSURFACE;
    if ((result = device_->CreateSurface(desc, primary_))) return result;
    PrimarySurface = primary_;
    // A window has no back buffer: back_ stays null and both slots share the primary, so drawing
    // to the back lands on the visible surface. The later steps test back_ for this reason.
    BackSurface = primary_;
  } else {
    if ((result = device_->SetDisplayMode(kGameWidth, kGameHeight, kGameBits))) return result;
    if ((result = device_->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN))) {
      return result;
    }
    TheTraceLog << "* DRW = 1-5\r\n";
    if ((result = device_->SetDisplayMode(kGameWidth, kGameHeight, kGameBits))) return result;
    TheTraceLog << "* DRW = 1-6\r\n";
    if ((result = device_->CreateSurface(FlipChainDesc(1), primary_))) return result;
    TheTraceLog << "* DRW = 1-7\r\n";
    // The back buffer comes with the primary's flip chain, so it is fetched from there and not
    // created separately.
    if ((result = primary_->GetAttachedSurface(DDSCAPS_BACKBUFFER, back_))) return result;
    TheTraceLog << "* DRW = 1-8\r\n";
  }

  const auto initial = InitialPalette();
  const uint32_t caps = DDPCAPS_8BIT | DDPCAPS_INITIALIZE | DDPCAPS_ALLOW256;
  if ((result = device_->CreatePalette(caps, initial.data(), palette_))) return result;
  if ((result = device_->CreatePalette(caps, initial.data(), secondPalette_))) return result;
  TheTraceLog << "* DRW = 1-9\r\n";
  if (back_ && (result = back_->SetPalette(palette_))) return result;
  if ((result = primary_->SetPalette(palette_))) return result;

  if (!windowed_) {
    // Full screen publishes the slots only once both surfaces have their palette.
    PrimarySurface = primary_;
    BackSurface = back_;
    TheTraceLog << "* DRW = 1-10\r\n";
  } else {
    TheTraceLog << "* DRW = 1-10b\r\n";
  }
  if ((result = primary_->ColorFill(nullptr, 0))) return result;
  if (back_ && (result = back_->ColorFill(nullptr, 0))) return result;
  TheTraceLog << (windowed_ ? "* DRW = 1-11b\r\n" : "* DRW = 1-11\r\n");
  created_ = 1;
  return DD_OK;
}

SurfacePtr DirectDrawDisplay::Primary() const {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  return primary_;
}

// Null in a window, even though BackSurface then holds the primary.
SurfacePtr DirectDrawDisplay::Back() const {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  return back_;
}

PalettePtr DirectDrawDisplay::DisplayPalette() const {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  return palette_;
}

// The returned shared_ptr keeps the device alive for the caller even if Release drops the member
// meanwhile.
std::shared_ptr<VideoDevice> DirectDrawDisplay::Device() const {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  return device_;
}

void DirectDrawDisplay::Release() {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  // The globals first, so that no new draw picks the buffers up; a draw that
  // holds them already keeps them until it ends.
  if (BackSurface == back_ || BackSurface == primary_) BackSurface.Reset();
  // A slot is emptied only while it still holds this display's own surface.
  if (PrimarySurface == primary_) PrimarySurface.Reset();
  back_.reset();
  primary_.reset();
  // The desktop mode is restored while the device still exists; a repeated Release finds no device
  // and skips this.
  if (device_) device_->RestoreDisplayMode();
  palette_.reset();
  secondPalette_.reset();
  device_.reset();
  created_ = 0;
}

// Clears row by row because pitch may exceed the visible width: with a pitch of 1024, row 2 starts
// at byte 2048. Rows and bytes are capped by the smaller of the game's size and the surface's, and
// a failed lock leaves the surface untouched.
void BlankBackSurface() {
  const platform::SurfacePtr back = BackSurface.Use();
  platform::SurfaceDesc desc;
  if (back->Lock(desc, platform::DDLOCK_WAIT) != platform::DD_OK) return;
  for (uint32_t y = 0; y < platform::kGameHeight && y < desc.height; ++y)
    std::memset(desc.pixels + static_cast<size_t>(y) * desc.pitch, 0,
                std::min<uint32_t>(platform::kGameWidth, desc.width));
  back->Unlock();
}

// Holds its own reference to the device for the whole sequence. Each step runs only if the one
// before it succeeded, and a failure quits the program through CheckDD. Without a display or
// device it does nothing.
void RestoreVideoMode() {
  DirectDrawDisplay* display = TheDisplay;
  const auto held = display ? display->Device() : nullptr;
  if (!held) return;
  VideoDevice& device = *held;
  // The application's current window is preferred; the one given to Create is the fallback.
  const uintptr_t window = TheAppInfo && TheAppInfo->GetWindow()
                               ? reinterpret_cast<uintptr_t>(TheAppInfo->GetWindow())
                               : display->Window();
  if (!CheckDD(device.SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN),
               "SetCooperative")) {
    return;
  }
  if (!CheckDD(device.RestoreDisplayMode(), "Restore View")) return;
  CheckDD(device.SetDisplayMode(kGameWidth, kGameHeight, kGameBits), "Set View");
}

// Attaches the display's palette to the back surface, then to the primary, stopping at the first
// failure. Without a display or palette nothing happens.
void ReapplyPalettes() {
  DirectDrawDisplay* display = TheDisplay;
  const PalettePtr palette = display ? display->DisplayPalette() : nullptr;
  if (!palette) return;
  if (!CheckDD(BackSurface->SetPalette(palette), "Set Palette")) return;
  CheckDD(PrimarySurface->SetPalette(palette), "Set Palette");
}
