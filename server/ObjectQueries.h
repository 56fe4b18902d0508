#pragma once

#include <array>
#include <cstdint>

#include "net/ClientPackets.h"
#include "server/CharacterStore.h"
#include "server/PeerState.h"

class WorldStage;

// What a client asks of an object within its view range, played under the
// world's lock: its name (35: a character's, a creature's kind's, a
// figure's or a ground item's), the eight appearance words a character
// wears (68; none for what is no character) and, for an object it does not
// know (71), the object itself (10004).
class ObjectQueries {
 public:
  // The equipment position each of the eight words shows, in packet order:
  // body, feet, hands, head, legs, weapon, shield; no position wears the
  // eighth, the cloak.
  static constexpr std::array<int, 8> kAppearancePositions = {8, 1, 9, 3, 15, 0, 4, -1};

  explicit ObjectQueries(WorldStage& world) : world_(world) {}
  ObjectQueries(const ObjectQueries&) = delete;
  ObjectQueries& operator=(const ObjectQueries&) = delete;

  void OnName(PeerState& peer, const client_packets::NameRequest& request);
  void OnAppearance(PeerState& peer, const client_packets::InfoRequest& request);
  void OnUnknown(PeerState& peer, const client_packets::UnknownCombatant& request);

  static std::array<uint16_t, 8> AppearanceOf(const CharacterRecord& c);

 private:
  WorldStage& world_;
};
