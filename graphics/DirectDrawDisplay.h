#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/video/SurfaceSlot.h"
#include "platform/video/VideoDevice.h"
#include "platform/video/VideoTypes.h"

// The game's display: the display object, the 640 x 480 x 8 mode and the two
// buffers everything is drawn into (in full screen a primary surface with one
// back buffer; in windowed mode one primary surface that is both), and the
// display palette the palette code writes.
class DirectDrawDisplay {
 public:
  DirectDrawDisplay();
  virtual ~DirectDrawDisplay();
  DirectDrawDisplay(const DirectDrawDisplay&) = delete;
  DirectDrawDisplay& operator=(const DirectDrawDisplay&) = delete;

  // Opens the display on the main window; width, height and bits are not used
  // (the mode is always 640 x 480 x 8). 0 on success, otherwise the result of
  // the call that failed. A display object that can't be made ends the game
  // through CheckDD.
  // It also registers its release as the quit routine's display step.
  [[nodiscard]] platform::VideoResult Create(void* window, uint32_t width = 640,
                                             uint32_t height = 480, uint32_t bits = 8);
  // Releases the buffers (clearing PrimarySurface and BackSurface), restores
  // the desktop's mode and releases the display object.
  void Release();
  void ReleaseAll() { Release(); }

  // The client configuration's windowed flag (the start-up sets 0: full screen).
  void SetWindowed(bool windowed) { windowed_ = windowed; }
  bool IsWindowed() const { return windowed_; }

  bool IsCreated() const { return created_ != 0; }
  // References of the caller's own: the quit routine may release the display
  // on another thread meanwhile.
  platform::SurfacePtr Primary() const;
  platform::SurfacePtr Back() const;  // null in windowed mode
  platform::PalettePtr DisplayPalette() const;
  std::shared_ptr<platform::VideoDevice> Device() const;
  uint32_t DesktopWidth() const { return desktopWidth_; }
  uint32_t DesktopHeight() const { return desktopHeight_; }
  uint32_t DesktopBits() const { return desktopBits_; }
  uintptr_t Window() const { return window_; }

  // All black except entry 255, which is white; every flag PC_NOCOLLAPSE.
  static std::array<platform::PaletteEntry, platform::kPaletteSize> InitialPalette();

 private:
  // Create and Release may meet: a failed call inside Create runs the quit
  // routine, which releases the display on the same thread.
  mutable std::recursive_mutex mutex_;
  platform::SurfacePtr primary_;
  platform::SurfacePtr back_;
  uint32_t desktopWidth_ = 0;
  uint32_t desktopHeight_ = 0;
  uint32_t desktopBits_ = 0;
  uint32_t created_ = 0;
  // No surface description is kept here: each user fills its own record, so
  // threads that lock a buffer never share one.
  std::shared_ptr<platform::VideoDevice> device_;
  platform::PalettePtr secondPalette_;  // made with the display palette, not used otherwise
  platform::PalettePtr palette_;
  uintptr_t window_ = 0;
  bool windowed_ = false;
  bool quitStepSet_ = false;
};

// The one display, made by the start-up code.
extern DirectDrawDisplay* TheDisplay;
// Its buffers; both name the primary surface in windowed mode. BackSurface is
// the default target of every draw. A draw that races with the display's
// release holds its own reference (see platform::SurfaceSlot).
extern platform::SurfaceSlot PrimarySurface;
extern platform::SurfaceSlot BackSurface;

// The check of every display call: true for 0. Otherwise it traces
// "Error Number <n> In Method [<step>]\r\n", stores text 154 as the exit
// message and runs the quit routine, and returns false; the caller abandons
// the step.
bool CheckDD(platform::VideoResult result, const char* step);
// The number CheckDD traces for a result: DirectDraw errors largely in the
// alphabetical order of their names, 100 for anything else.
int DirectDrawErrorNumber(platform::VideoResult result);

// All 640 x 480 bytes of the back buffer 0; nothing when it can't be locked.
void BlankBackSurface();

// After the main window regains the focus in full screen: exclusive level,
// the display mode restored and set again ("SetCooperative", "Restore View",
// "Set View").
void RestoreVideoMode();
// The display palette set again on BackSurface, then on PrimarySurface
// ("Set Palette").
void ReapplyPalettes();
