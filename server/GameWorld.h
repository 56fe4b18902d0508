#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "net/PacketFields.h"
#include "platform/sockets/SocketAddress.h"
#include "platform/threads/Event.h"
#include "platform/threads/Thread.h"
#include "server/CharacterStore.h"
#include "server/ObjectUse.h"
#include "server/ServerWorldFiles.h"
#include "server/WorldClock.h"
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
class GameWorld {
 public:
  static constexpr uint32_t kSilenceSaveMs = 120000;
  static constexpr uint32_t kSaveRoundMs = 1000;
  static constexpr uint32_t kTickMs = 100;
  // The refusal of an entry the client handles as such.
  static constexpr uint8_t kEntryRefused = 3;
  static constexpr uint32_t kStepMs = 100;
  static constexpr uint32_t kStepBurst = 2;
  static constexpr int kViewRange = 16;
  static constexpr uint32_t kWanderMinMs = 1000;
  static constexpr uint32_t kWanderMaxMs = 3000;
  static constexpr uint32_t kDeadMs = 5000;
  // Object ids by kind; characters take the store's player ids.
  static constexpr uint32_t kFirstFigureId = 0x00010001;  // merchant, trainer, "Aldo"
  static constexpr uint32_t kLastFigureId = 0x00010003;
  static constexpr uint32_t kFirstCreatureId = 0x00020001;
  static constexpr uint32_t kFirstGroundItemId = 0x00030001;
  static constexpr uint32_t kFirstFixedObjectId = 0x00040001;

  // The store must outlive the world; the world the server's handlers.
  // Without a ground and terrain nothing blocks, hurts, leads away or wanders.
  GameWorld(GameServer& server, CharacterStore& store, server_world::World world,
            uint64_t startGameSeconds, server_world::Ground ground = {},
            server_world::Terrain terrain = {}, uint32_t seed = 1);
  ~GameWorld();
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
  // shown to the clients in range; again with its id, it is replaced.
  void PlaceObject(uint16_t world, const ObjectRecord& object);
  void TakeObject(uint32_t id);

 private:
  friend class ObjectUse;

  // The character's name a known, logged-in peer plays.
  std::optional<std::string> Playing(const platform::SocketAddress& peer);
  std::optional<std::string> Playing(const PeerState& peer);
  // The record of the character a known, logged-in peer plays; under mutex_.
  std::optional<CharacterRecord> PlayedRecord(const PeerState& peer);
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
  void OnStep(PeerState& peer, MVNPacket& packet);
  void OnPositionRequest(PeerState& peer, MVNPacket& packet);
  void OnPositionReport(PeerState& peer, MVNPacket& packet);
  void OnTime(PeerState& peer, MVNPacket& packet);

  // A character in the world, by the peer that plays it.
  struct Walker {
    platform::SocketAddress peer;
    std::string name;
    uint32_t id = 0;
    uint16_t figure = 0;
    server_world::Place place;
    bool stepped = false;
    uint32_t lastStepMs = 0;
    uint32_t stepCredit = kStepBurst * kStepMs;  // ms earned, kStepMs a step
    // The client asked for the objects of its last entry or teleport.
    bool ready = false;
    bool dead = false;
    uint32_t diedMs = 0;
    std::set<uint32_t> inView;  // what its client was told of
  };
  struct Creature {
    uint32_t id = 0;
    server_world::Spawn spawn;
    server_world::Place place;
    std::optional<uint32_t> nextMoveMs;  // drawn at its first tick
  };
  struct Standing {
    uint16_t world = 0;
    ObjectRecord object;
  };

  // The walker a peer plays, or null.
  Walker* WalkerOf(const PeerState& peer);
  // Takes a walker out of the world, the clients that saw it told.
  void RemoveWalker(const platform::SocketAddress& peer);
  void ReturnToMenuLocked(const platform::SocketAddress& peer);
  bool Held(const server_world::Place& place) const;
  static bool InRange(const server_world::Place& a, const server_world::Place& b);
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
  std::function<uint32_t()> now_;
  platform::Event stop_{platform::Event::Reset::Manual};
  platform::Thread saver_;
  platform::Thread ticker_;
};
