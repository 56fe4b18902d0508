#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/sockets/SocketAddress.h"

// What the server keeps for one client, known by its address.
struct PeerState {
  platform::SocketAddress address;
  uint32_t firstHeardMs = 0;
  uint32_t lastHeardMs = 0;
  uint64_t packets = 0;
  // The last time the server sent it something (its keep-alives fill silence).
  uint32_t lastSentMs = 0;
  // The account it logged in with; empty until a login is accepted.
  std::string account;
  // The character it plays; empty until an entry into the world is accepted.
  std::string character;
  // The name, version and last word of its last login packet.
  std::string lastLoginName;
  uint16_t lastLoginVersion = 0;
  uint16_t lastLoginWord = 0;
  // Packets dropped because they did not hold their layout, by type.
  std::map<uint16_t, uint32_t> malformedByType;
};
