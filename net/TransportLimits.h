#pragma once

#include <cstddef>

// What may wait inside one transport at once. The largest burst a game sends
// is the server's when the player enters the world: the objects in view, the
// player's items, skills and spells, well under 2,000 datagrams. These bounds
// lie far above it, so only a flood meets them; what finds its bound full is
// dropped and counted.
struct TransportLimits {
  static constexpr size_t kQueue = 16384;           // datagrams or packets in one queue
  static constexpr size_t kQueuePerAddress = 4096;  // of them from or to one address
  static constexpr size_t kResendWaiting = 4096;    // reliable datagrams awaiting a place, per peer
  static constexpr size_t kReassembly = 64;         // packets being rebuilt, per peer
  static constexpr size_t kReassemblyBytes = size_t{1} << 20;     // their pieces, per peer
  static constexpr size_t kReassemblyBytesAll = size_t{8} << 20;  // of all peers together
  static constexpr size_t kPeers = 4096;       // addresses a server keeps lists for
  static constexpr size_t kFailedPeers = 256;  // addresses a socket error was seen for
};
