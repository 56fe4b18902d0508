#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "net/ClientPackets.h"
#include "platform/sockets/SocketAddress.h"
#include "server/CharacterStore.h"
#include "server/ServerWorldFiles.h"

class GroundItems;
class WorldStage;
struct PeerState;

// What a character carries and what it is, played under the world's lock:
// its backpack (18), equipment (19), statistics (43) and skills (39) on
// request, the names of what it carries (59), what it puts on (21) and
// takes off (22), the items it drops (84, laid on its tile) or destroys
// (85), the attribute points it spends (58), and the money and experience
// the game gives it.
//
// Only what the peer's character carries (or wears) counts: an item id it
// lacks or a position 0 to 15 but 5, 10 and 13 that wears nothing changes
// nothing, and a list that names more items than the backpack holds, one
// twice, or any that it does not hold is refused whole. Each attribute
// takes at most the points left and what its value can hold.
class Inventory {
 public:
  Inventory(WorldStage& world, GroundItems& groundItems);
  Inventory(const Inventory&) = delete;
  Inventory& operator=(const Inventory&) = delete;

  void OnBackpack(PeerState& peer, const client_packets::BackpackRequest& request);
  // Nothing to do: every change of the backpack goes to the client whether
  // its box is open or not.
  void OnBackpackClosed(PeerState& peer, const client_packets::BackpackClosed& notice);
  void OnEquipment(PeerState& peer, const client_packets::EquipmentRequest& request);
  void OnStatistics(PeerState& peer, const client_packets::StatisticsRequest& request);
  void OnSkills(PeerState& peer, const client_packets::SkillListRequest& request);
  void OnItemName(PeerState& peer, const client_packets::ItemDescriptionRequest& request);
  void OnEquip(PeerState& peer, const client_packets::Equip& request);
  void OnTakeOff(PeerState& peer, const client_packets::TakeOff& request);
  void OnDropItems(PeerState& peer, const client_packets::DropItems& drop);
  void OnDestroyItems(PeerState& peer, const client_packets::DestroyItems& destroy);
  void OnCommitAttributes(PeerState& peer, const client_packets::CommitAttributes& request);

  // What the character a peer plays gains from the game: 53 with the money;
  // 44 with the experience and, for each level it passes, 37 with the level
  // and its next threshold.
  void GainMoney(const platform::SocketAddress& peer, uint32_t amount);
  void GainExperience(const platform::SocketAddress& peer, uint32_t amount);

  // The record's backpack (18; `open` 1 opens its box), equipment (19),
  // statistics (43) and skills (39) to the peer.
  void SendBackpack(const PeerState& peer, const CharacterRecord& c, uint8_t open);
  void SendEquipment(const PeerState& peer, const CharacterRecord& c);
  void SendStatistics(const PeerState& peer, const CharacterRecord& c);
  void SendSkills(const PeerState& peer, const CharacterRecord& c);

  // The values of attributes 1 to 7 with the bonuses of what is worn.
  static std::array<uint16_t, 7> CurrentAttributes(const server_world::World& kinds,
                                                   const CharacterRecord& c);

 private:
  std::optional<CharacterRecord> PlayedRecord(const PeerState& peer);
  // Changes the played character's record; what it wore changed: the
  // backpack, the equipment and the statistics follow.
  void ChangeWorn(const PeerState& peer, const std::function<bool(CharacterRecord&)>& change);
  // A drop (the items laid on the character's tile) or a destruction.
  void RemoveItems(const PeerState& peer, const std::vector<uint32_t>& itemIds, const char* what,
                   bool dropped);

  WorldStage& world_;
  GroundItems& groundItems_;
};
