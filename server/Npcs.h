#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/PacketFields.h"
#include "server/PopulationFiles.h"

class WorldStage;

// The characters the server plays from "Server\\Npcs.txt", standing where
// the file puts them with the ids from kFirstNpcId on, listed as characters
// (class request 1). One that carries a torch gives its light from dusk
// (kDuskHour) to dawn (kDawnHour) of the world's time; at the turn the
// clients that see it are told (69).
class Npcs {
 public:
  static constexpr uint8_t kDuskHour = 19;
  static constexpr uint8_t kDawnHour = 5;
  static constexpr uint8_t kListedAsCharacter = 1;
  static constexpr uint8_t kFullHealth = 100;

  // The characters must outlive it.
  Npcs(WorldStage& world, const std::vector<server_world::Npc>& npcs)
      : world_(world), npcs_(npcs) {}
  Npcs(const Npcs&) = delete;
  Npcs& operator=(const Npcs&) = delete;

  // Stands every one in the world, lit as the time of day says.
  void PlaceAll(const GameTime& now);
  // The torches at dusk and at dawn.
  void Tick(const GameTime& now);
  // The character with the id; null for none.
  const server_world::Npc* Find(uint32_t id) const;

  // Its sentences as one text, one blank between two.
  static std::string SpeechOf(const server_world::Npc& npc);
  // Where the first sentence at or after `position` starts in its speech;
  // 0 when none is left.
  static uint16_t NextSentence(const server_world::Npc& npc, uint16_t position);
  static bool IsNight(const GameTime& t);

 private:
  WorldStage& world_;
  const std::vector<server_world::Npc>& npcs_;
  std::optional<bool> night_;
};
