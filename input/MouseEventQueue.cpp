/*
 * Keeps mouse events in order between the code that posts them and the receiver that handles them.
 * Each call of DispatchOne drops stale events, takes the oldest one left and hands it over after
 * leaving the lock, so posting threads do not wait for a handler.
 */
#include "input/MouseEventQueue.h"

#include "core/CAutoLock.h"
#include "platform/time/Clock.h"

MouseEventQueue& MouseEventQueue::GetInstance() {
  static MouseEventQueue queue;
  return queue;
}

void MouseEventQueue::Post(int32_t kind, int x, int y) {
  const MouseEvent event{kind, x, y, platform::NowMs()};
  CAutoLock guard(lock_);
  // A full queue loses its oldest event, not the new one.
  if (events_.size() >= kMaxEvents) events_.pop_front();
  events_.push_back(event);
}

bool MouseEventQueue::DispatchOne(int32_t* delivered) {
  if (delivered) *delivered = 0;
  MouseEvent event;
  {
    CAutoLock guard(lock_);
    // Read under the lock, so the events in the queue were stamped before this time.
    const uint32_t now = platform::NowMs();
    while (!events_.empty() && platform::HasElapsed(now, events_.front().postedMs, kStaleMs)) {
      events_.pop_front();
    }
    if (events_.empty()) return false;
    event = events_.front();
    events_.pop_front();
  }
  MouseEventReceiver* receiver = receiver_.load();
  // The event is already off the queue and is lost without a receiver.
  if (!receiver) return false;
  // Set before the call, so the caller can tell an event the receiver answered with false from an
  // empty queue.
  if (delivered) *delivered = event.kind;
  switch (event.kind) {
    case MouseEvent::kLeftButtonUp:
      return receiver->LeftMouseUp(event.x, event.y);
    case MouseEvent::kLeftButtonDown:
      return receiver->LeftMouseDown(event.x, event.y);
    case MouseEvent::kRightButtonUp:
      return receiver->RightMouseUp(event.x, event.y);
    case MouseEvent::kRightButtonDown:
      return receiver->RightMouseDown(event.x, event.y);
    case MouseEvent::kWheelUp:
      return receiver->WheelUp(event.x, event.y);
    case MouseEvent::kWheelDown:
      return receiver->WheelDown(event.x, event.y);
    default:
      return false;
  }
}

size_t MouseEventQueue::Size() {
  CAutoLock guard(lock_);
  return events_.size();
}

void MouseEventQueue::Clear() {
  CAutoLock guard(lock_);
  events_.clear();
}
