/*
 * Keeps each peer in a map for lookup and its address in a list ordered by age; the peer stores
 * its iterator into that list, so both containers must change together. Heard moves a known peer
 * to the young end, while Get leaves its age alone. Both turn to Make for a new address, and Make
 * may push another peer out through Forget. ForgetIdle and NextIdleEnd walk from the old end and
 * rely on that order.
 */
#include "net/PeerTable.h"

bool PeerTable::ListsEmpty(const PacketLists& lists) {
  return lists.ResendList.empty() && lists.ResendWaiting.empty() &&
         lists.ReassemblyList.Size() == 0;
}

bool PeerTable::HoldsWork(const platform::SocketAddress& address, const Peer& peer) const {
  return !ListsEmpty(peer.lists) || (busy_ && busy_(address));
}

PeerTable::Peer* PeerTable::Find(const platform::SocketAddress& address) {
  auto it = peers_.find(address);
  return it == peers_.end() ? nullptr : &it->second;
}

PeerTable::Peer* PeerTable::Heard(const platform::SocketAddress& address, uint32_t nowMs) {
  auto it = peers_.find(address);
  if (it == peers_.end()) return Make(address, nowMs);
  Peer& peer = it->second;
  peer.lastHeardMs = nowMs;
  // Splicing relinks the node without copying it, so peer.age stays valid.
  byAge_.splice(byAge_.end(), byAge_, peer.age);
  return &peer;
}

PeerTable::Peer* PeerTable::Get(const platform::SocketAddress& address, uint32_t nowMs) {
  if (Peer* peer = Find(address)) return peer;
  return Make(address, nowMs);
}

PeerTable::Peer* PeerTable::Make(const platform::SocketAddress& address, uint32_t nowMs) {
  if (peers_.size() >= maxPeers_) {
    // The longest silent peer without work, else the longest silent one that
    // never answered and has nothing queued.
    Map::iterator unanswered = peers_.end();
    Map::iterator idle = peers_.end();
    for (const platform::SocketAddress& a : byAge_) {
      auto it = peers_.find(a);
      const Peer& p = it->second;
      const bool listsEmpty = ListsEmpty(p.lists);
      // A peer with filled lists is only a fallback: it must never have acknowledged, and the
      // first one found is the longest silent.
      if (!listsEmpty && (p.acknowledged || unanswered != peers_.end())) continue;
      if (busy_ && busy_(a)) continue;
      if (listsEmpty) {
        idle = it;
        break;
      }
      unanswered = it;
    }
    if (idle == peers_.end()) idle = unanswered;
    if (idle == peers_.end()) return nullptr;
    givenUp_ += idle->second.lists.ResendList.size() + idle->second.lists.ResendWaiting.size();
    Forget(idle);
  }
  // Map nodes never move, so the table pointers that the reassembly budget stores stay good.
  auto [it, added] = peers_.try_emplace(address, budget_);
  Peer& peer = it->second;
  peer.lastHeardMs = nowMs;
  peer.age = byAge_.insert(byAge_.end(), address);
  return &peer;
}

void PeerTable::Forget(Map::iterator it) {
  // Copied because the erase destroys the key, which the callback still needs.
  const platform::SocketAddress address = it->first;
  byAge_.erase(it->second.age);
  peers_.erase(it);
  ++forgottenCount_;
  if (forgotten_) forgotten_(address);
}

size_t PeerTable::ForgetIdle(uint32_t nowMs) {
  size_t forgotten = 0;
  for (auto a = byAge_.begin(); a != byAge_.end();) {
    auto it = peers_.find(*a);
    ++a;                                                  // before Forget erases the place
    // Unsigned subtraction survives a clock wrap: heard at 4294967290, now 10, gives 16.
    if (nowMs - it->second.lastHeardMs < kIdleMs) break;  // the rest were heard later
    if (HoldsWork(it->first, it->second)) continue;
    Forget(it);
    ++forgotten;
  }
  return forgotten;
}

bool PeerTable::NextIdleEnd(uint32_t* whenMs) const {
  for (const platform::SocketAddress& a : byAge_) {
    const Peer& p = peers_.find(a)->second;
    // busy_ is not asked here, so ForgetIdle may still keep this peer at that time.
    if (!ListsEmpty(p.lists)) continue;
    *whenMs = p.lastHeardMs + kIdleMs;
    return true;
  }
  return false;
}
