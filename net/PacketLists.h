#pragma once

#include <cstddef>
#include <deque>
#include <vector>

#include "net/Datagram.h"
#include "net/DuplicateFilter.h"
#include "net/ReassemblyBudget.h"
#include "net/ReassemblyTable.h"
#include "net/TransportLimits.h"

// What a transport keeps for one peer, under the transport's ListLock: the
// reliable datagrams awaiting acknowledgement (at most five, owned here until
// acknowledged or given up), the reliable ones waiting for a place among
// them, the packets being rebuilt from fragments (their bytes counted in the
// transport's budget too, when given) and the duplicate filter.
struct PacketLists {
  static constexpr size_t kResendLimit = 5;

  explicit PacketLists(ReassemblyBudget* budget = nullptr)
      : ReassemblyList(TransportLimits::kReassembly, TransportLimits::kReassemblyBytes, budget) {}

  std::vector<DatagramPtr> ResendList;
  std::deque<DatagramPtr> ResendWaiting;
  ReassemblyTable ReassemblyList;
  DuplicateFilter RecentSequences;
};
