#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/MVNPacket.h"
#include "net/PacketCodec.h"
#include "net/PacketFields.h"
#include "platform/sockets/SocketAddress.h"
#include "platform/threads/Event.h"
#include "platform/threads/Thread.h"
#include "server/CharacterCreation.h"
#include "server/CharacterStore.h"
#include "server/Combat.h"
#include "server/Community.h"
#include "server/GroundItems.h"
#include "server/Npcs.h"
#include "server/ObjectQueries.h"
#include "server/ObjectUse.h"
#include "server/PopulationFiles.h"
#include "server/ServerSocietyFiles.h"
#include "server/ServerWorldFiles.h"
#include "server/Speech.h"
#include "server/WorldClock.h"
#include "server/WorldObjects.h"
#include "server/WorldPlayers.h"
#include "server/WorldTerrain.h"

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
// A logged-in peer creates characters (25) by CharacterCreation's rules:
// refused while another peer of its account plays, when the account has
// kMaxCharacters, for a name not of 3 to 15 letters or one any account
// holds; otherwise stored at the start with its kit. Its last created
// character is rolled again on request (31) until it is played.
//
// A peer that entered plays its character (PeerState::character), until it
// leaves (20: the character is saved and the peer forgotten, so the server
// sends it nothing more), enters with another, or another peer enters with
// the same character. The store is saved at a leave, once a playing peer
// has been silent for 120 s or is gone (the server forgets idle peers), and
// when the world stops.
//
// In the world the server decides where each character stands. A step (1 to
// 8) moves it to the next cell of its direction when that cell is inside
// the world, not blocked by the terrain and not held by a creature or
// another character, and is answered with the position (9) either way. A
// walker earns a step each kStepMs, two at the most (a walk's second step
// comes as soon as its first is shown, the next ones a scroll apart): a step
// with none earned is answered unchanged, and so is every step of a dead
// character. The position the
// client reports (16) never moves it: a report that differs is answered
// with the true one. Each client is told of the objects within kViewRange
// tiles: all of them when it asks (46), then those that come (16), move (1)
// and go (11). A step onto a portal teleports (57), but only once the client
// asked for the objects of its last entry or teleport, so that it never
// gets a teleport it would drop; until then the teleport waits for that
// request. Creatures wander a tile every 1 to 3 s (drawn from the seed)
// inside their radius by the walking's rules. A step onto a hazard costs its
// damage (33 with the hit points left); at none the character dies (47) and
// kDeadMs later stands at the start with full hit points, returned to the
// menu. The objects of the ground's "Server\\Objects.txt" stand in the world
// from the start; what using them and acting on them does is ObjectUse's.
//
// What lives there (server/PopulationFiles.h) has a class of its own that
// the world owns and runs under its lock: the fights (Combat), speech and
// talk (Speech), the characters the server plays (Npcs), what the client
// asks of an object (ObjectQueries) and the items on the ground
// (GroundItems). A creature stepping onto a portal leaves through it (70,
// event 11, to those who see it) and comes back home kReturnMs later.
// What a peer names there (an object, a spell, a skill) must exist in its
// character's world within the packet's reach, or the packet is dropped,
// logged once a peer and type.
//
// Its people (Community: the chat, the groups, the merchants, trainers and
// residents of the society's data) answer their own packets under the same
// lock; the figures stand in the world from the start.
class GameWorld : private WorldPlayers {
 public:
  static constexpr uint32_t kSilenceSaveMs = 120000;
  static constexpr uint32_t kSaveRoundMs = 1000;
  static constexpr uint32_t kTickMs = 100;
  // The refusal of an entry the client handles as such.
  static constexpr uint8_t kEntryRefused = 3;
  static constexpr uint32_t kStepMs = 100;
  static constexpr uint32_t kStepBurst = 2;
  static_assert(server_world::Walker::kStepCreditMs == kStepBurst * kStepMs);
  static constexpr int kViewRange = 16;
  static constexpr uint32_t kWanderMinMs = 1000;
  static constexpr uint32_t kWanderMaxMs = 3000;
  static constexpr uint32_t kDeadMs = 5000;
  // Object ids by kind; characters take the store's player ids. The figures
  // the server plays: merchant, trainer, "Aldo" (to kLastFigureId), then the
  // characters of "Server\\Npcs.txt" (from server_world::kFirstNpcId).
  static constexpr uint32_t kFirstFigureId = 0x00010001;
  static constexpr uint32_t kLastFigureId = 0x00010003;
  static_assert(server_world::kFirstNpcId == kLastFigureId + 1);
  static constexpr uint32_t kFirstCreatureId = 0x00020001;
  static constexpr uint32_t kFirstGroundItemId = 0x00030001;
  static constexpr uint32_t kFirstFixedObjectId = 0x00040001;
  // A creature killed or gone through a portal is back at its home then.
  static constexpr uint32_t kReturnMs = 60000;

  // The store must outlive the world; the world the server's handlers.
  // Without a ground and terrain nothing blocks, hurts, leads away or wanders.
  GameWorld(GameServer& server, CharacterStore& store, server_world::World world,
            uint64_t startGameSeconds, server_world::Ground ground = {},
            server_world::Terrain terrain = {}, uint32_t seed = 1,
            server_world::Population population = {}, server_world::Society society = {});
  ~GameWorld() override;
  GameWorld(const GameWorld&) = delete;
  GameWorld& operator=(const GameWorld&) = delete;

  // A new character of the account at the start, with its kit.
  static CharacterRecord StartCharacter(const server_world::World& world, std::string_view account,
                                        std::string_view name);

  // Gives the server its handlers.
  void Install();
  // The game's milliseconds (steps, wandering, death); the clock's by
  // default. Set before Install.
  void SetTimeSource(std::function<uint32_t()> nowMs);
  // The threads that save for silent peers every kSaveRoundMs and Tick
  // every kTickMs; Stop ends them and saves.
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
  // Moves the creatures that are due and ends the deaths that are over.
  void Tick();
  // Takes the character a peer plays out of the game, saved where it stands,
  // and sends the peer back to the main menu (38 code 0); it stays logged in
  // and its next entry comes back there. A peer that plays none is sent
  // back alone; one the server does not know, nothing.
  void ReturnToMenu(const platform::SocketAddress& peer);
  // An object that stands still (a ground item, a figure, a fixed object),
  // shown to the clients in range, with the name a name request (35) gets;
  // again with its id, it is replaced. Taken away, it is gone for those who
  // talked to it (36).
  void PlaceObject(uint16_t world, const ObjectRecord& object, std::string name = {});
  void TakeObject(uint32_t id);

 private:
  friend class Combat;
  friend class GroundItems;
  friend class Npcs;
  friend class ObjectQueries;
  friend class ObjectUse;
  friend class Speech;

  // The character's name a known, logged-in peer plays.
  std::optional<std::string> Playing(const platform::SocketAddress& peer);
  std::optional<std::string> Playing(const PeerState& peer);
  // The record of the character a known, logged-in peer plays; under mutex_.
  std::optional<CharacterRecord> PlayedRecord(const PeerState& peer);
  template <class Record>
  void Send(const platform::SocketAddress& to, const Record& record) {
    MVNPacket packet = BuildPacket(record);
    SendPacket(to, packet);
  }
  void SendPacket(const platform::SocketAddress& to, MVNPacket& packet);
  // To every client that asked for its objects within kViewRange of `at`.
  template <class Record>
  void SendInRange(const server_world::Place& at, const Record& record) {
    for (const auto& [address, w] : walkers_)
      if (w.ready && InRange(at, w.place)) Send(address, record);
  }
  void SendBackpack(const PeerState& peer, const CharacterRecord& c, uint8_t open);
  void SendEquipment(const PeerState& peer, const CharacterRecord& c);
  void SendStatistics(const PeerState& peer, const CharacterRecord& c) override;
  // The values of attributes 1 to 7 with the bonuses of what is worn.
  std::array<uint16_t, 7> CurrentAttributes(const CharacterRecord& c) const;
  void GainExperienceLocked(const platform::SocketAddress& peer, uint32_t amount);
  // Logs a peer's packet that names what is not there for it, once a peer
  // and packet type.
  void RefuseOnce(const PeerState& peer, uint16_t type, const std::string& why);
  // Saves, reporting a failure to the log.
  void SaveStore();

  // Installs the handler of a record's type: read, then `react` under the
  // world's lock.
  template <class Record>
  void React(std::function<void(PeerState&, const Record&)> react);

  // What the community asks of the world.
  std::optional<WorldPlayer> PlayerOf(const PeerState& peer) override;
  std::vector<WorldPlayer> Players() override;
  CharacterStore& Characters() override { return store_; }
  const server_world::World& Kinds() const override { return world_; }
  uint32_t GameMs() override { return now_(); }
  void SendBackpack(const PeerState& peer, const CharacterRecord& c) override {
    SendBackpack(peer, c, 0);
  }
  void SendSkills(const PeerState& peer, const CharacterRecord& c) override;

  void OnCharacterList(PeerState& peer, MVNPacket& packet);
  void OnEnter(PeerState& peer, MVNPacket& packet);
  void OnDelete(PeerState& peer, MVNPacket& packet);
  void OnCreate(PeerState& peer, MVNPacket& packet);
  void OnReroll(PeerState& peer, MVNPacket& packet);
  // CharacterCreation::kCreated, or the refusal of a creation; under mutex_.
  uint8_t CreationRefusal(const PeerState& peer, std::string_view name);
  void OnReady(PeerState& peer, MVNPacket& packet);
  void OnLeave(PeerState& peer, MVNPacket& packet);
  void OnBackpack(PeerState& peer, MVNPacket& packet);
  void OnEquipment(PeerState& peer, MVNPacket& packet);
  void OnStatistics(PeerState& peer, MVNPacket& packet);
  void OnSkills(PeerState& peer, MVNPacket& packet);
  void OnItemName(PeerState& peer, MVNPacket& packet);
  void OnEquip(PeerState& peer, MVNPacket& packet);
  void OnTakeOff(PeerState& peer, MVNPacket& packet);
  // A drop (84, the items laid on the character's tile) or a destruction
  // (85) of carried items.
  void RemoveItems(PeerState& peer, const std::vector<uint32_t>& itemIds, const char* what,
                   bool dropped);
  void OnCommitAttributes(PeerState& peer, MVNPacket& packet);
  void OnStep(PeerState& peer, MVNPacket& packet);
  void OnPositionRequest(PeerState& peer, MVNPacket& packet);
  void OnPositionReport(PeerState& peer, MVNPacket& packet);
  void OnTime(PeerState& peer, MVNPacket& packet);

  using Walker = server_world::Walker;
  using Creature = server_world::Creature;
  using Standing = server_world::Standing;
  using Located = server_world::Located;

  // The walker a peer plays, or null.
  Walker* WalkerOf(const PeerState& peer);
  // A walker, a creature that is listed or a standing object by its id.
  std::optional<Located> Locate(uint32_t id);
  // The same, only in the walker's world within `range` tiles of it.
  std::optional<Located> Reach(const Walker& w, uint32_t id, int range);
  // A walker's hit points changed: 33 to its client, and its group told.
  void TellHitPoints(const Walker& w, uint32_t hitPoints, uint32_t maxHitPoints);
  // The character's death: 47 now, and kDeadMs later the menu.
  void Die(Walker& w);
  // A creature steps through a portal: gone for kReturnMs.
  void LeaveThroughPortal(Creature& c);
  // Takes a walker out of the world, the clients that saw it told.
  void RemoveWalker(const platform::SocketAddress& peer);
  void ReturnToMenuLocked(const platform::SocketAddress& peer);
  bool Held(const server_world::Place& place) const;
  static bool InRange(const server_world::Place& a, const server_world::Place& b);
  // The larger of the two distances along x and y; same world only.
  static bool Within(const server_world::Place& a, const server_world::Place& b, int tiles);
  static ObjectRecord RecordOf(const Walker& w);
  static ObjectRecord RecordOf(const Creature& c);
  // Calls look(place, record) for every object but the walker `except`.
  void EachObject(uint32_t except,
                  const std::function<void(const server_world::Place&, const ObjectRecord&)>& look);
  void SendPosition(const Walker& w);
  // Tells the other clients that an object stands at `place` now: moved in
  // view, come into range or gone out of it.
  void Moved(const server_world::Place& place, const ObjectRecord& object);
  void Vanished(uint32_t id);
  // What comes into a walker's range and what leaves it after it moved.
  void RefreshView(Walker& w);
  // Moves a walker that stepped to `to`: hazards, portals and the clients.
  void StepTo(Walker& w, const server_world::Place& to);
  void Teleport(Walker& w, const server_world::Place& to);
  void StoreWalker(const Walker& w, const std::function<void(CharacterRecord&)>& more = {});

  GameServer& server_;
  CharacterStore& store_;
  const server_world::World world_;
  const server_world::Ground ground_;
  const server_world::Terrain terrain_;
  WorldClock clock_;
  // One packet, gain or save at a time; taken before the store's lock.
  std::mutex mutex_;
  // The peer each playing character plays on, by its lowered name.
  std::map<std::string, platform::SocketAddress> playing_;
  std::map<platform::SocketAddress, Walker> walkers_;
  std::vector<Creature> creatures_;
  std::map<uint32_t, Standing> standing_;
  ObjectUse objectUse_{*this};
  std::mt19937 random_;
  CharacterCreation creation_;
  std::function<uint32_t()> now_;
  const server_world::Population population_;
  std::set<std::pair<platform::SocketAddress, uint16_t>> refused_;
  Combat combat_{*this};
  Speech speech_{*this};
  Npcs npcs_{*this};
  ObjectQueries queries_{*this};
  GroundItems groundItems_{*this};
  platform::Event stop_{platform::Event::Reset::Manual};
  platform::Thread saver_;
  platform::Thread ticker_;
  Community community_;
};
