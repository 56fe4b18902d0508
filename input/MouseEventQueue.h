#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>

#include "core/CLock.h"

// One mouse button or wheel event at the screen point where it happened,
// stamped with the time it was posted.
struct MouseEvent {
  enum Kind : int32_t {
    kLeftButtonUp = 1,
    kLeftButtonDown = 2,
    kRightButtonUp = 3,
    kRightButtonDown = 4,
    kWheelUp = 5,  // one notch
    kWheelDown = 6,
  };
  int32_t kind = 0;
  int32_t x = 0;
  int32_t y = 0;
  uint32_t postedMs = 0;
};

// What takes the events: the root of the widget tree registers itself.
// Each operation answers whether a widget took the event.
class MouseEventReceiver {
 public:
  virtual ~MouseEventReceiver() = default;
  virtual bool LeftMouseUp(int x, int y) = 0;
  virtual bool LeftMouseDown(int x, int y) = 0;
  virtual bool RightMouseUp(int x, int y) = 0;
  virtual bool RightMouseDown(int x, int y) = 0;
  virtual bool WheelUp(int x, int y) = 0;
  virtual bool WheelDown(int x, int y) = 0;
};

// The queue of the client's mouse events (MouseEvents under
// MouseEventLock): the mouse thread posts, the maintenance thread takes one
// per pass and hands it to the receiver. The game view alone drains it, so
// events of the screens before it would otherwise be replayed long after:
// an event older than kStaleMs when taken is dropped, and the queue keeps
// at most kMaxEvents (the oldest goes).
class MouseEventQueue {
 public:
  static constexpr size_t kMaxEvents = 256;
  static constexpr uint32_t kStaleMs = 1000;

  static MouseEventQueue& GetInstance();
  virtual ~MouseEventQueue() = default;
  MouseEventQueue(const MouseEventQueue&) = delete;
  MouseEventQueue& operator=(const MouseEventQueue&) = delete;

  void PostLeftButtonUp(int x, int y) { Post(MouseEvent::kLeftButtonUp, x, y); }
  void PostLeftButtonDown(int x, int y) { Post(MouseEvent::kLeftButtonDown, x, y); }
  void PostRightButtonUp(int x, int y) { Post(MouseEvent::kRightButtonUp, x, y); }
  void PostRightButtonDown(int x, int y) { Post(MouseEvent::kRightButtonDown, x, y); }
  void PostWheelUp(int x, int y) { Post(MouseEvent::kWheelUp, x, y); }
  void PostWheelDown(int x, int y) { Post(MouseEvent::kWheelDown, x, y); }

  // Takes the oldest event that is not stale and gives it to the receiver,
  // answering what the receiver answers. False when the queue holds no
  // fresh event, or when no receiver is registered (the event is dropped).
  // The receiver runs after the queue's lock is left. `delivered`, when
  // given, is set to the kind of the event the receiver was handed (0: none).
  bool DispatchOne(int32_t* delivered = nullptr);

  // The receiver (null: none). It must stay valid until it is replaced.
  void SetReceiver(MouseEventReceiver* receiver) { receiver_.store(receiver); }
  size_t Size();
  void Clear();

 private:
  MouseEventQueue() = default;
  void Post(int32_t kind, int x, int y);

  CLock lock_;  // MouseEventLock, a leaf
  std::deque<MouseEvent> events_;
  std::atomic<MouseEventReceiver*> receiver_{nullptr};
};
