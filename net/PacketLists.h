#pragma once

#include <deque>

#include "core/LockedCursorList.h"
#include "net/Datagram.h"
#include "net/DuplicateFilter.h"

// What a transport keeps for one peer, under the transport's ListLock: the
// reliable datagrams awaiting acknowledgement (at most five), the reliable
// ones waiting for a place among them, the packets being rebuilt from
// fragments and the duplicate filter.
struct PacketLists {
  static constexpr int32_t kResendLimit = 5;

  LockedCursorList<Datagram> ResendList;
  std::deque<Datagram*> ResendWaiting;
  LockedCursorList<Datagram> ReassemblyList;
  DuplicateFilter RecentSequences;
};
