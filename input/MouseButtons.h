#pragma once

#include <array>
#include <cstdint>
#include <mutex>

// What a mouse button is doing, as MouseDevice::GetButtonStates reports it.
// Pressed and Held last while they hold; Click, DoubleClick and DragEnded are
// reported once and then reset to None. Taken is only reported: an armed
// button callback took the state.
enum class MouseButtonState : int32_t {
  None = 0,
  Pressed = 1,
  Click = 2,
  DoubleClick = 3,
  Held = 5,  // held more than 250 ms, or dragged
  DragEnded = 6,
  Taken = 7,
};

// A one-shot button callback (map targeting of the boxes); its result is not used.
using MouseButtonCallback = int (*)(void* data);

// The records of the four mouse buttons (0 left, 1 right, 2 and 3 further
// buttons) with the recogniser of presses, clicks, double clicks and drags.
// A plain state machine: the mouse thread drives it once a round with the
// button bytes it read, the reader takes the states; both pass the time.
// One small lock guards the records; callbacks run after it is left, on the
// reader's thread.
class MouseButtons {
 public:
  static constexpr int kButtons = 4;
  // A release within this time of the last click is a double click; a press
  // held longer is held.
  static constexpr uint32_t kClickMs = 250;
  // A held button that moved more than this on either axis drags.
  static constexpr int32_t kDragPixels = 25;

  // One round with the four button bytes (non-zero = down) and the cursor
  // at (x, y). Returns a bit per button that is up (bit 0 the left one).
  uint32_t Recognise(const uint8_t (&bytes)[kButtons], int32_t x, int32_t y, uint32_t now);
  // The four states: a press held past kClickMs becomes Held; the states
  // but Pressed and Held are consumed; an armed callback whose state comes
  // up is called (after the lock), disarmed, and Taken is reported instead.
  void Report(uint32_t now, MouseButtonState (&states)[kButtons]);
  // Arms the button's one-shot callback on `state`, replacing what was
  // armed; state None disarms. While one is armed the button is reported
  // Pressed or Held only when that is its state. A button outside 0 to 3 is
  // ignored.
  void SetCallback(MouseButtonState state, void* data, MouseButtonCallback callback, int button);
  // Where the button last went down ((0, 0) before any press).
  void DownPosition(int button, int32_t& x, int32_t& y) const;
  // Every record as at the start (tests).
  void Reset();

 private:
  // The state the device last showed: unknown until a round sees it up.
  enum class Raw : uint8_t { Unknown = 0, Down = 1, Up = 4 };

  struct Record {
    Raw raw = Raw::Unknown;
    MouseButtonState state = MouseButtonState::None;
    // The times carry flags of their own, so time 0 and the 32-bit wrap
    // are timed like any other.
    bool pressed = false;
    uint32_t pressTime = 0;
    int32_t downX = 0;
    int32_t downY = 0;
    bool released = false;  // a click or a drag end to time a double click from
    uint32_t lastRelease = 0;
    MouseButtonState trigger = MouseButtonState::None;
    MouseButtonCallback callback = nullptr;
    void* data = nullptr;
  };

  void RecogniseOne(Record& r, bool down, int32_t x, int32_t y, uint32_t now);

  mutable std::mutex lock_;
  std::array<Record, kButtons> records_;
};

extern MouseButtons TheMouseButtons;
