#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "input/MouseButtons.h"
#include "platform/input/DirectInput.h"
#include "platform/threads/SharedSlot.h"

// The client's one mouse: the cursor position, the speed divisor, the
// left-held flag of the game view and the mouse's DirectInput device, all
// kept by the mouse thread (MouseThread).

// The cursor position in screen pixels, 0 to 639 and 0 to 479: the cursor is
// drawn from this point, so at 640 or 480 it would be off the screen. Each
// coordinate is written whole.
struct MousePoint {
  std::atomic<int32_t> x{0};
  std::atomic<int32_t> y{0};
};
extern MousePoint MousePosition;
// Relative motion is divided by it (1 at start; the main window changes it).
// A divisor below 1 counts as 1.
extern std::atomic<int32_t> MouseSpeedDivisor;
// Set by the game view while it treats the left button as held; cleared by
// the mouse thread whenever the left button is up.
extern std::atomic<uint8_t> LeftButtonHeld;
// The mouse's device, made by the mouse thread (null before and after it);
// the main window acquires and unacquires it on activation.
extern platform::SharedSlot<platform::DirectInputDevice> MouseInputDevice;

// A stateless accessor of the mouse: any code builds one when it needs the
// mouse. The first one ever built starts the mouse thread.
class MouseDevice {
 public:
  static constexpr int32_t kMaxX = 639;
  static constexpr int32_t kMaxY = 479;

  MouseDevice();
  ~MouseDevice() = default;

  static void GetPosition(int32_t& x, int32_t& y);
  // Kept inside the screen.
  static void SetPosition(int32_t x, int32_t y);
  static void GetButtonDownPosition(int32_t& x, int32_t& y, int button);
  // Arms the button's one-shot callback (see MouseButtons::SetCallback).
  static void SetButtonCallback(MouseButtonState state, void* data, MouseButtonCallback callback,
                                int button);
  // The position and the four button states (see MouseButtons::Report). With
  // the user's button swap on, places 0 and 1 are exchanged; the queued
  // events are never swapped.
  static void GetButtonStates(int32_t& x, int32_t& y,
                              MouseButtonState (&states)[MouseButtons::kButtons]);
};
