#pragma once

#include <atomic>
#include <cstddef>
#include <deque>

#include "core/CLock.h"
#include "net/Datagram.h"
#include "platform/threads/Event.h"

// A first-in-first-out queue of datagrams it owns, with its lock and an
// auto-reset event that is set by every push.
class CEventQueue {
 public:
  CEventQueue() : event_(platform::Event::Reset::Auto) {}
  CEventQueue(const CEventQueue&) = delete;
  CEventQueue& operator=(const CEventQueue&) = delete;

  void Push(DatagramPtr datagram);
  // The oldest datagram or nullptr. `taken`, when given, is increased under the
  // queue's lock, so a datagram is always either queued or counted as taken.
  DatagramPtr Pop(std::atomic<int>* taken = nullptr);
  // Waits up to `timeoutMs` for a push; true when one came.
  bool Wait(uint32_t timeoutMs) { return event_.Wait(timeoutMs); }
  void Wake() { event_.Set(); }
  platform::Event& Signal() { return event_; }
  size_t Size();
  CLock& Lock() { return lock_; }

 private:
  CLock lock_;
  platform::Event event_;
  std::deque<DatagramPtr> queue_;
};
