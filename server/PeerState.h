#pragma once

#include <cstdint>

#include "platform/sockets/SocketAddress.h"

// What the server keeps for one client, known by its address.
struct PeerState {
  platform::SocketAddress address;
  uint32_t firstHeardMs = 0;
  uint32_t lastHeardMs = 0;
  uint64_t packets = 0;
};
