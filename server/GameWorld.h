#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/PacketFields.h"
#include "platform/sockets/SocketAddress.h"
#include "platform/threads/Event.h"
#include "platform/threads/Thread.h"
#include "server/CharacterStore.h"
#include "server/ServerWorldFiles.h"
#include "server/WorldClock.h"

class GameServer;
class MVNPacket;
struct PeerState;

// The stand-in server's game: the characters of the logged-in accounts, the
// entry into the world and what the client asks of its character's
// backpack, equipment, statistics and skills. It installs one handler per
// packet type it answers; later parts of the game add their cases to those
// handlers, never a second handler for a type.
//
// What a peer sends is not trusted: only a logged-in peer gets its
// characters and enters, a name is 1 to 20 printable characters, an item id
// must be one the peer's character carries (or wears), an equipment
// position 0 to 15 but 5, 10 and 13, and a list that names more items than
// the backpack holds, or any that it does not, changes nothing.
//
// A peer that entered plays its character (PeerState::character), until it
// leaves (20: the character is saved and the peer forgotten, so the server
// sends it nothing more), enters with another, or another peer enters with
// the same character. The store is saved at a leave, once a playing peer
// has been silent for 120 s or is gone (the server forgets idle peers), and
// when the world stops.
class GameWorld {
 public:
  static constexpr uint32_t kSilenceSaveMs = 120000;
  static constexpr uint32_t kSaveRoundMs = 1000;
  // The refusal of an entry the client handles as such.
  static constexpr uint8_t kEntryRefused = 3;

  // The store must outlive the world; the world the server's handlers.
  GameWorld(GameServer& server, CharacterStore& store, server_world::World world,
            uint64_t startGameSeconds);
  ~GameWorld();
  GameWorld(const GameWorld&) = delete;
  GameWorld& operator=(const GameWorld&) = delete;

  // A new character of the account at the start, with its kit.
  static CharacterRecord StartCharacter(const server_world::World& world, std::string_view account,
                                        std::string_view name);

  // Gives the server its handlers.
  void Install();
  // The thread that saves for silent peers every kSaveRoundMs; Stop ends it
  // and saves.
  void Start();
  void Stop();
  // Saves the characters of playing peers that are gone, play another
  // character now, or were silent for kSilenceSaveMs at `nowMs`; they play
  // no more.
  void SaveSilent(uint32_t nowMs);

  GameTime Now();
  // Money or experience the character a peer plays gains from the game:
  // 53 with the money; 44 with the experience and, for each level it
  // passes, 37 with the level and its next threshold.
  void GainMoney(const platform::SocketAddress& peer, uint32_t amount);
  void GainExperience(const platform::SocketAddress& peer, uint32_t amount);
  // The character a peer plays, as it stands.
  std::optional<CharacterRecord> PlayedBy(const platform::SocketAddress& peer);

 private:
  // The character's name a known, logged-in peer plays.
  std::optional<std::string> Playing(const platform::SocketAddress& peer);
  std::optional<std::string> Playing(const PeerState& peer);
  template <class Record>
  void Send(const platform::SocketAddress& to, const Record& record);
  void SendBackpack(const PeerState& peer, const CharacterRecord& c, uint8_t open);
  void SendEquipment(const PeerState& peer, const CharacterRecord& c);
  void SendStatistics(const PeerState& peer, const CharacterRecord& c);
  // Saves, reporting a failure to the log.
  void SaveStore();

  void OnCharacterList(PeerState& peer, MVNPacket& packet);
  void OnEnter(PeerState& peer, MVNPacket& packet);
  void OnDelete(PeerState& peer, MVNPacket& packet);
  void OnReady(PeerState& peer, MVNPacket& packet);
  void OnLeave(PeerState& peer, MVNPacket& packet);
  void OnBackpack(PeerState& peer, MVNPacket& packet);
  void OnEquipment(PeerState& peer, MVNPacket& packet);
  void OnStatistics(PeerState& peer, MVNPacket& packet);
  void OnSkills(PeerState& peer, MVNPacket& packet);
  void OnItemName(PeerState& peer, MVNPacket& packet);
  void OnEquip(PeerState& peer, MVNPacket& packet);
  void OnTakeOff(PeerState& peer, MVNPacket& packet);
  // A drop (84) or a destruction (85) of carried items.
  void RemoveItems(PeerState& peer, const std::vector<uint32_t>& itemIds, const char* what);
  void OnCommitAttributes(PeerState& peer, MVNPacket& packet);

  GameServer& server_;
  CharacterStore& store_;
  const server_world::World world_;
  WorldClock clock_;
  // One packet, gain or save at a time; taken before the store's lock.
  std::mutex mutex_;
  // The peer each playing character plays on, by its lowered name.
  std::map<std::string, platform::SocketAddress> playing_;
  platform::Event stop_{platform::Event::Reset::Manual};
  platform::Thread saver_;
};
