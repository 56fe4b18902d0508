#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>

#include "core/CLock.h"
#include "net/Datagram.h"
#include "platform/sockets/SocketAddress.h"
#include "platform/threads/Event.h"

// A bounded queue of datagrams it owns, with its lock and an auto-reset event
// that a push sets when it finds the queue empty (a consumer waits only once
// it has found it so). Two queues may share one event, for a consumer of
// both. Each address (the sender of what was received, the destination of
// what is sent) has a first-in-first-out lane of its own, and the lanes are
// served in turn, so a flood from one address holds back no other address's
// datagrams. A datagram that finds its lane or the whole queue full is
// dropped and counted.
class CEventQueue {
 public:
  CEventQueue(size_t limit, size_t perAddressLimit, platform::Event* shared = nullptr)
      : limit_(limit),
        perAddressLimit_(perAddressLimit),
        own_(platform::Event::Reset::Auto),
        event_(shared ? *shared : own_) {}
  CEventQueue(const CEventQueue&) = delete;
  CEventQueue& operator=(const CEventQueue&) = delete;

  // False (the datagram freed) when its lane or the queue is full.
  [[nodiscard]] bool Push(DatagramPtr datagram);
  // The oldest datagram of the next lane in turn, or nullptr. `taken`, when
  // given, is increased under the queue's lock, so a datagram is always
  // either queued or counted as taken.
  DatagramPtr Pop(std::atomic<int>* taken = nullptr);
  // Waits up to `timeoutMs` for a push; true when one came.
  bool Wait(uint32_t timeoutMs) { return event_.Wait(timeoutMs); }
  void Wake() { event_.Set(); }
  platform::Event& Signal() { return event_; }
  size_t Size();
  // Whether a datagram of `address` waits in the queue.
  bool Holds(const platform::SocketAddress& address);
  // Datagrams dropped because the queue was full, so far.
  uint64_t Dropped() const { return dropped_; }
  size_t Limit() const { return limit_; }
  size_t PerAddressLimit() const { return perAddressLimit_; }

 private:
  // Empty lanes kept for their addresses' next datagrams, so that one peer's
  // traffic does not make and free a lane each time.
  static constexpr size_t kKeptLanes = 16;

  const size_t limit_;
  const size_t perAddressLimit_;
  CLock lock_;
  platform::Event own_;
  platform::Event& event_;
  std::map<platform::SocketAddress, std::deque<DatagramPtr>> lanes_;
  std::deque<platform::SocketAddress> turn_;  // the addresses of the lanes not empty, next first
  size_t size_ = 0;
  std::atomic<uint64_t> dropped_{0};
};
