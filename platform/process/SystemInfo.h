#pragma once

namespace platform {

// The operating-system family the client reports. This system stands in for
// the NT family: per-user settings, protected data and threads behave as
// they do there.
enum class OsFamily { Nt, Other };

OsFamily CurrentOsFamily();

// GetSystemMetrics(SM_SWAPBUTTON): whether the user swapped the left and
// right mouse buttons. A desktop's own swap reaches the game's buttons
// already; MRV_SWAP_MOUSE_BUTTONS=1 asks for the game's swap (off by default).
bool MouseButtonsSwapped();

// Tests: makes CurrentOsFamily report `family` for the length of a scope.
class ScopedOsFamily {
 public:
  explicit ScopedOsFamily(OsFamily family);
  ~ScopedOsFamily();
  ScopedOsFamily(const ScopedOsFamily&) = delete;
  ScopedOsFamily& operator=(const ScopedOsFamily&) = delete;

 private:
  int previous_;
};

}  // namespace platform
