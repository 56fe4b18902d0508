#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/PacketFields.h"
#include "platform/sockets/SocketAddress.h"
#include "platform/threads/Event.h"
#include "platform/threads/Thread.h"
#include "server/CharacterSelection.h"
#include "server/CharacterStore.h"
#include "server/Combat.h"
#include "server/Community.h"
#include "server/GroundItems.h"
#include "server/Inventory.h"
#include "server/Movement.h"
#include "server/Npcs.h"
#include "server/ObjectQueries.h"
#include "server/ObjectUse.h"
#include "server/PopulationFiles.h"
#include "server/Reactions.h"
#include "server/ServerSocietyFiles.h"
#include "server/ServerWorldFiles.h"
#include "server/Speech.h"
#include "server/Wandering.h"
#include "server/WorldClock.h"
#include "server/WorldObjects.h"
#include "server/WorldStage.h"
#include "server/WorldTerrain.h"

class GameServer;
class MVNPacket;
struct PeerState;

// The stand-in server's game: the world's state (who stands where, the
// creatures, the objects that stand still), its lock and its tick, and the
// parts that play it. Each part sees the world through WorldStage, its
// people (Community: the chat, the groups, the merchants, trainers and
// residents of the society's data) through WorldPlayers; Install gives
// every packet type the game answers one reaction, under the world's lock.
//
// The parts: the characters' selection and entry (CharacterSelection),
// their movement and what their clients see (Movement), their belongings
// (Inventory), the fights (Combat), speech and talk (Speech), the characters
// the server plays (Npcs), what the client asks of an object (ObjectQueries),
// what using and acting on one does (ObjectUse), the items on the ground
// (GroundItems) and the creatures' wandering (Wandering). What a peer sends is not trusted: what it
// names (an object, a spell, a skill, an item) must exist for its character within the packet's
// reach, or the packet changes nothing.
//
// The tick lets the creatures wander and fight, the figures talk and the
// people go on; a character that died stands at the start with full hit points kDeadMs
// later, returned to the menu. The objects of the ground's
// "Server\\Objects.txt" and the figures stand in the world from the start.
class GameWorld : private WorldStage, private Reactions {
 public:
  static constexpr uint32_t kSaveRoundMs = 1000;
  static constexpr uint32_t kTickMs = 100;
  static constexpr uint32_t kWanderMinMs = Wandering::kWanderMinMs;
  static constexpr uint32_t kWanderMaxMs = Wandering::kWanderMaxMs;
  static constexpr uint32_t kDeadMs = 5000;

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
                                        std::string_view name) {
    return CharacterSelection::StartCharacter(world, account, name);
  }

  // Gives the server its handlers: one reaction for each packet type the
  // game answers.
  void Install();
  // The game's milliseconds (steps, wandering, death); the clock's by
  // default. Set before Install.
  void SetTimeSource(std::function<uint32_t()> nowMs);
  // The threads that save for silent peers every kSaveRoundMs and Tick
  // every kTickMs; Stop ends them and saves.
  void Start();
  void Stop();
  // CharacterSelection::SaveSilent under the world's lock.
  void SaveSilent(uint32_t nowMs);

  GameTime Now() override;
  // Inventory's gains under the world's lock.
  void GainMoney(const platform::SocketAddress& peer, uint32_t amount);
  void GainExperience(const platform::SocketAddress& peer, uint32_t amount);
  // The character a peer plays, as it stands.
  std::optional<CharacterRecord> PlayedBy(const platform::SocketAddress& peer);
  // Moves the creatures that are due and ends the deaths that are over.
  void Tick();
  // CharacterSelection::ReturnToMenu under the world's lock: its next entry
  // comes back there.
  void ReturnToMenu(const platform::SocketAddress& peer);
  // An object that stands still (a ground item, a figure, a fixed object),
  // shown to the clients in range, with the name a name request (35) gets;
  // again with its id, it is replaced. Taken away, it is gone for those who
  // talked to it (36).
  void PlaceObject(uint16_t world, const ObjectRecord& object, std::string name = {});
  void TakeObject(uint32_t id);

 private:
  using Walker = server_world::Walker;
  using Creature = server_world::Creature;
  using Standing = server_world::Standing;
  using Located = server_world::Located;
  using Place = server_world::Place;

  void SetHandler(uint16_t type, std::function<void(PeerState&, MVNPacket&)> handler) override;

  // What the world's people ask.
  std::optional<WorldPlayer> PlayerOf(const PeerState& peer) override;
  std::vector<WorldPlayer> Players() override;
  CharacterStore& Characters() override { return store_; }
  const server_world::World& Kinds() const override { return world_; }
  uint32_t GameMs() override { return now_(); }
  void SendBackpack(const PeerState& peer, const CharacterRecord& c) override {
    inventory_.SendBackpack(peer, c, 0);
  }
  void SendStatistics(const PeerState& peer, const CharacterRecord& c) override {
    inventory_.SendStatistics(peer, c);
  }
  void SendSkills(const PeerState& peer, const CharacterRecord& c) override {
    inventory_.SendSkills(peer, c);
  }

  // What the world's parts ask.
  Walker* WalkerOf(const PeerState& peer) override;
  std::optional<Located> Reach(const Walker& w, uint32_t id, int range) override;
  bool Held(const Place& place) const override;
  void EachWalker(const std::function<void(Walker&)>& visit) override;
  std::span<Creature> Creatures() override { return creatures_; }
  void EachObject(uint32_t except, const Look& look) override;
  Standing* StandingOf(uint32_t id) override;
  void PutStanding(Standing standing) override;
  void RemoveStanding(uint32_t id) override;
  void Moved(const Place& place, const ObjectRecord& object) override;
  void Vanished(uint32_t id) override;
  void SendPacket(const platform::SocketAddress& to, MVNPacket& packet) override;
  std::optional<std::string> Playing(const PeerState& peer) override {
    return selection_.Playing(peer);
  }
  std::optional<std::string> Playing(const platform::SocketAddress& peer) override {
    return selection_.Playing(peer);
  }
  void AddWalker(const platform::SocketAddress& peer, const CharacterRecord& c) override;
  void RemoveWalker(const platform::SocketAddress& peer) override;
  void TellHitPoints(const Walker& w, uint32_t hitPoints, uint32_t maxHitPoints) override;
  void Die(Walker& w) override;
  void StoreWalker(const Walker& w,
                   const std::function<void(CharacterRecord&)>& more = {}) override;
  void Log(const std::string& line) override;
  void RefuseOnce(const PeerState& peer, uint16_t type, const std::string& why) override;
  uint32_t Draw(uint32_t low, uint32_t high) override;

  // A walker, a creature that is listed or a standing object by its id.
  std::optional<Located> Locate(uint32_t id);
  // The deaths that are over: back at the start, in the menu.
  void EndDeaths(uint32_t nowMs);

  GameServer& server_;
  CharacterStore& store_;
  const server_world::World world_;
  const server_world::Ground ground_;
  const server_world::Terrain terrain_;
  const server_world::Population population_;
  WorldClock clock_;
  // One packet, gain or save at a time; taken before the store's lock.
  std::mutex mutex_;
  std::map<platform::SocketAddress, Walker> walkers_;
  std::vector<Creature> creatures_;
  std::map<uint32_t, Standing> standing_;
  std::mt19937 random_;
  std::function<uint32_t()> now_;
  std::set<std::pair<platform::SocketAddress, uint16_t>> refused_;
  // The parts, each before those that use it.
  Npcs npcs_{*this, population_.npcs};
  Speech speech_{*this, npcs_};
  GroundItems groundItems_{*this, terrain_};
  ObjectUse objectUse_{*this, groundItems_};
  ObjectQueries queries_{*this};
  Inventory inventory_{*this, groundItems_};
  Combat combat_{*this, inventory_, groundItems_, speech_, population_};
  Movement movement_{*this, ground_, terrain_};
  Wandering wandering_{*this, combat_, speech_, ground_, terrain_};
  CharacterSelection selection_;
  Community community_;
  platform::Event stop_{platform::Event::Reset::Manual};
  platform::Thread saver_;
  platform::Thread ticker_;
};
