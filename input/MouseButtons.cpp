/*
 * Turns raw button bytes into presses, clicks, double clicks and drags. Recognise updates one
 * record per button each round; Report reads the records later, turns long presses into Held,
 * consumes the one-time states and fires armed callbacks. A record keeps a single state, so a
 * later one can replace one not yet reported.
 */
#include "input/MouseButtons.h"

#include <cstdlib>

#include "platform/time/Clock.h"

MouseButtons TheMouseButtons;

uint32_t MouseButtons::Recognise(const uint8_t (&bytes)[kButtons], int32_t x, int32_t y,
                                 uint32_t now) {
  std::lock_guard<std::mutex> guard(lock_);
  uint32_t up = 0;
  for (int b = 0; b < kButtons; ++b) {
    RecogniseOne(records_[b], bytes[b] != 0, x, y, now);
    // With only button 1 down the result is 1 + 4 + 8 = 13.
    if (!bytes[b]) up |= 1u << b;
  }
  return up;
}

void MouseButtons::RecogniseOne(Record& r, bool down, int32_t x, int32_t y, uint32_t now) {
  const bool armed = r.trigger != MouseButtonState::None;
  if (down) {
    if (r.raw == Raw::Up) {
      r.downX = x;
      r.downY = y;
      r.raw = Raw::Down;
      // A callback armed on another state holds Pressed back, but the press is still recorded, so
      // its release can become a click.
      if (!armed || r.trigger == MouseButtonState::Pressed) r.state = MouseButtonState::Pressed;
      r.pressed = true;
      r.pressTime = now;
    } else if (r.raw == Raw::Down) {
      // (A button already down when the thread started is neither pressed
      // nor dragged: where it went down is not known.)
      const bool moved = std::abs(x - r.downX) > kDragPixels || std::abs(y - r.downY) > kDragPixels;
      if (moved && (!armed || r.trigger == MouseButtonState::Held))
        r.state = MouseButtonState::Held;
    }
    return;
  }
  // A button first seen up has raw state Unknown and gives no click; it only becomes ready for a
  // press.
  if (r.raw == Raw::Down || r.state == MouseButtonState::Held) {
    if (r.released && !platform::HasElapsed(now, r.lastRelease, kClickMs - 1)) {
      r.state = MouseButtonState::DoubleClick;
      // Cleared so that a third quick release starts anew: short presses released at 1000, 1100
      // and 1200 ms give Click, DoubleClick, Click.
      r.released = false;
    } else {
      r.state =
          r.state == MouseButtonState::Held ? MouseButtonState::DragEnded : MouseButtonState::Click;
      r.released = true;
      r.lastRelease = now;
    }
  }
  r.raw = Raw::Up;
  r.pressed = false;
  r.pressTime = 0;
}

void MouseButtons::Report(uint32_t now, MouseButtonState (&states)[kButtons]) {
  struct Call {
    MouseButtonCallback callback = nullptr;
    void* data = nullptr;
  } calls[kButtons];
  {
    std::lock_guard<std::mutex> guard(lock_);
    for (int b = 0; b < kButtons; ++b) {
      Record& r = records_[b];
      // The hold time is tested here, not in Recognise, so a button kept still turns Held only
      // when a report is asked for.
      if (r.pressed && r.state != MouseButtonState::None && r.state != MouseButtonState::Held &&
          platform::HasElapsed(now, r.pressTime, kClickMs)) {
        r.state = MouseButtonState::Held;
      }
      MouseButtonState reported = r.state;
      if (reported != MouseButtonState::Pressed && reported != MouseButtonState::Held) {
        r.state = MouseButtonState::None;
      }
      if (r.trigger != MouseButtonState::None && r.trigger == reported) {
        calls[b] = {r.callback, r.data};
        r.trigger = MouseButtonState::None;
        r.callback = nullptr;
        r.data = nullptr;
        reported = MouseButtonState::Taken;
      }
      states[b] = reported;
    }
  }
  // Called from copies after the lock is left, because a callback that arms the next one through
  // SetCallback takes the same mutex. Its record is already disarmed, so the new arming survives.
  for (const Call& c : calls) {
    if (c.callback) c.callback(c.data);
  }
}

void MouseButtons::SetCallback(MouseButtonState state, void* data, MouseButtonCallback callback,
                               int button) {
  if (button < 0 || button >= kButtons) return;
  std::lock_guard<std::mutex> guard(lock_);
  Record& r = records_[button];
  // A state without a callback disarms too; otherwise it would be reported as Taken with nothing
  // called.
  const bool disarm = state == MouseButtonState::None || !callback;
  r.trigger = disarm ? MouseButtonState::None : state;
  r.callback = disarm ? nullptr : callback;
  r.data = disarm ? nullptr : data;
}

void MouseButtons::DownPosition(int button, int32_t& x, int32_t& y) const {
  // The caller's x and y stay as they were.
  if (button < 0 || button >= kButtons) return;
  std::lock_guard<std::mutex> guard(lock_);
  x = records_[button].downX;
  y = records_[button].downY;
}

void MouseButtons::Reset() {
  std::lock_guard<std::mutex> guard(lock_);
  records_.fill(Record{});
}
