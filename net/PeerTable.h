#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>

#include "net/PacketLists.h"
#include "net/ReassemblyBudget.h"
#include "platform/sockets/SocketAddress.h"

// The peers of one transport by address, each with its lists, kept in the
// order they were last heard from. A peer holds work while a datagram of its
// awaits acknowledgement or a place among those, a packet of its is being
// rebuilt, or the transport has datagrams of it queued or in hand (`Busy`).
// One that holds none is forgotten once it has sent nothing for kIdleMs.
// When the table is full, a new peer takes the place of the longest silent
// one holding no work; failing that, of the longest silent one that never
// acknowledged a datagram of ours and has nothing queued: whoever sent it
// one datagram from an address that does not answer holds no place for
// good. Its awaited datagrams are given up and counted. A forgotten peer's
// duplicate filter goes with it, which is safe: no datagram is resent a
// minute after the last word of its sender. No lock, clock or thread: the
// caller holds its lock and passes the time.
class PeerTable {
 public:
  static constexpr uint32_t kIdleMs = 60000;

  struct Peer {
    PacketLists lists;
    uint32_t lastHeardMs = 0;
    bool acknowledged = false;  // it acknowledged a datagram of ours
    std::list<platform::SocketAddress>::iterator age;

    explicit Peer(ReassemblyBudget* budget) : lists(budget) {}
  };
  // Whether the transport holds datagrams of the address outside its lists.
  using Busy = std::function<bool(const platform::SocketAddress&)>;
  // Told of every peer forgotten or replaced, under the caller's lock.
  using Forgotten = std::function<void(const platform::SocketAddress&)>;

  PeerTable(size_t maxPeers, ReassemblyBudget* budget, Busy busy)
      : maxPeers_(maxPeers), budget_(budget), busy_(std::move(busy)) {}
  PeerTable(const PeerTable&) = delete;
  PeerTable& operator=(const PeerTable&) = delete;

  void SetForgotten(Forgotten forgotten) { forgotten_ = std::move(forgotten); }

  Peer* Find(const platform::SocketAddress& address);
  // The peer a datagram came from, made when there is room, and stamped as heard now.
  Peer* Heard(const platform::SocketAddress& address, uint32_t nowMs);
  // The peer a datagram goes to, made (as heard now) when there is room.
  Peer* Get(const platform::SocketAddress& address, uint32_t nowMs);
  // Forgets the peers silent for kIdleMs that hold no work; returns how many.
  size_t ForgetIdle(uint32_t nowMs);
  // When the longest silent peer without work may next be forgotten: false when none may.
  bool NextIdleEnd(uint32_t* whenMs) const;

  size_t Size() const { return peers_.size(); }
  size_t MaxSize() const { return maxPeers_; }
  // Peers forgotten for silence or to make room, and awaited datagrams given up with them.
  uint64_t ForgottenCount() const { return forgottenCount_; }
  uint64_t GivenUpDatagrams() const { return givenUp_; }

  template <class F>
  void ForEach(F f) {
    for (auto& [address, peer] : peers_) f(address, peer);
  }

  // No datagram of the peer awaits acknowledgement or a place, and none is being rebuilt.
  static bool ListsEmpty(const PacketLists& lists);

 private:
  using Map = std::map<platform::SocketAddress, Peer>;

  Peer* Make(const platform::SocketAddress& address, uint32_t nowMs);
  bool HoldsWork(const platform::SocketAddress& address, const Peer& peer) const;
  void Forget(Map::iterator it);

  const size_t maxPeers_;
  ReassemblyBudget* budget_;
  Busy busy_;
  Forgotten forgotten_;
  Map peers_;
  std::list<platform::SocketAddress> byAge_;  // least recently heard first
  uint64_t forgottenCount_ = 0;
  uint64_t givenUp_ = 0;
};
