#pragma once

// The input of the server's game target: pieces (FuzzSupport), each a
// control byte and a client's packet (its type word first). The control's
// lowest bit picks the client; the rest is the time that passes before the
// packet, in steps of 25 ms.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "server/CharacterStore.h"
#include "server/GameWorld.h"
#include "server/ServerWorldFiles.h"

namespace fuzzing {

// The two clients' accounts and characters.
inline constexpr const char* kServerGamePlayers[2] = {"First", "Second"};

// Their characters as each input starts them, added to a new store in
// order: the ids of the players and their kits are the same every time.
inline void AddServerGamePlayers(CharacterStore& store, const server_world::World& world) {
  for (const char* name : kServerGamePlayers)
    if (!store.Add(GameWorld::StartCharacter(world, name, name))) Fail("a character is refused");
}

struct ServerGamePacket {
  size_t client = 0;
  uint32_t passMs = 0;
  std::vector<uint8_t> payload;
};

inline constexpr uint32_t kServerGameStepMs = 25;

inline std::vector<ServerGamePacket> ReadServerGameInput(const uint8_t* data, size_t size) {
  std::vector<ServerGamePacket> packets;
  for (std::vector<uint8_t>& piece : SplitPieces(data, size)) {
    if (piece.empty()) continue;
    ServerGamePacket& p = packets.emplace_back();
    p.client = piece[0] & 1;
    p.passMs = (piece[0] >> 1) * kServerGameStepMs;
    p.payload.assign(piece.begin() + 1, piece.end());
  }
  return packets;
}

// The opposite, for the seeds.
inline void AppendServerGamePacket(std::vector<uint8_t>* input, size_t client, uint32_t passMs,
                                   const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> piece{static_cast<uint8_t>(
      (client & 1) | std::min<uint32_t>(passMs / kServerGameStepMs, 127) << 1)};
  piece.insert(piece.end(), payload.begin(), payload.end());
  AppendPiece(input, piece);
}

}  // namespace fuzzing
