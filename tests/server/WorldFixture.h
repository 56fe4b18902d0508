#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "net/ClientPackets.h"
#include "net/GamePackets.h"
#include "net/LoginPackets.h"
#include "server/AccountStore.h"
#include "server/CharacterStore.h"
#include "server/GameServer.h"
#include "server/GameWorld.h"
#include "server/LoginService.h"
#include "server/PopulationFiles.h"
#include "tests/server/TestClient.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempGameFolder.h"
#include "tools/DemoServerWorld.h"

namespace testing_support {

inline constexpr uint16_t kEast = 3, kSouth = 5, kWest = 7, kNorth = 1;
// The demo's start, where every character of the tests enters.
inline constexpr server_world::Place kStart{0, 1590, 1606};

inline server_world::Place East(const server_world::Place& p, int n = 1) {
  return {p.world, static_cast<uint16_t>(p.x + n), p.y};
}

inline std::set<uint32_t> IdsOf(const std::vector<ObjectRecord>& objects) {
  std::set<uint32_t> ids;
  for (const ObjectRecord& o : objects) ids.insert(o.id);
  return ids;
}

// A client of the tests, logged in with its own account.
struct WorldPlayer {
  TestClient client;

  template <class Record>
  std::vector<Record> All() {
    std::vector<Record> out;
    for (MVNPacket& p : client.Of(Record::kType)) out.push_back(ReadPacket<Record>(p));
    return out;
  }
  // The n-th answer of its type, waited for.
  template <class Record>
  Record Answer(size_t n) {
    EXPECT_TRUE(Eventually([&] { return client.Count(Record::kType) > n; }));
    const std::vector<Record> all = All<Record>();
    return all.size() > n ? all[n] : Record{};
  }
  // Everything sent before has been handled once this request's answer is here.
  void Settle() {
    const size_t n = client.Count(26);
    client.Send(client_packets::CharacterListRequest{});
    Answer<login_packets::CharacterList>(n);
  }
  server_world::Place Step(uint16_t direction) {
    const size_t n = client.Count(9);
    client.Send(client_packets::Step{direction});
    const game_packets::OwnPosition at = Answer<game_packets::OwnPosition>(n);
    return {at.world, at.x, at.y};
  }
  game_packets::ObjectsAround AskObjects() {
    const size_t n = client.Count(46);
    client.Send(client_packets::Ready{});
    return Answer<game_packets::ObjectsAround>(n);
  }
  game_packets::EnterWorld Enter(const char* name) {
    const size_t n = client.Count(13);
    client.Send(client_packets::EnterGame{name});
    return Answer<game_packets::EnterWorld>(n);
  }
};

// The stand-in server's world over loopback, in-process, on a ground and
// terrain the test makes, with what lives there as the test puts it, and
// the game's milliseconds in the test's hand.
class WorldFixture : public testing::Test {
 protected:
  // Starts the world on the ground and terrain the test made.
  void Open(uint64_t startGameSeconds = 0) {
    world = std::make_unique<GameWorld>(server, characters, demo, startGameSeconds, ground, terrain,
                                        7, population);
    world->SetTimeSource([this] { return nowMs.load(); });
    log.Attach(server);
    InstallLoginService(server, "Hello", accounts);
    world->Install();
    ASSERT_TRUE(server.Start());
  }
  void TearDown() override { server.Stop(); }

  // A player of a new account, logged in and entered with its character
  // (at the start, unless `place` names another).
  WorldPlayer& Join(const std::string& name, const server_world::Place* place = nullptr) {
    WorldPlayer& p = players.emplace_back();
    EXPECT_TRUE(accounts.Add(name, "password of " + name));
    CharacterRecord c = GameWorld::StartCharacter(demo, name, name);
    if (place) {
      c.world = place->world;
      c.x = place->x;
      c.y = place->y;
    }
    EXPECT_TRUE(characters.Add(c));
    EXPECT_TRUE(p.client.Connect(server.Address().port));
    p.client.Send(client_packets::Login{name, "password of " + name, 7, 0});
    // The hash is slow in a sanitized build.
    EXPECT_TRUE(Eventually([&] { return p.client.Count(14) > 0; }, 30000));
    EXPECT_EQ(p.Enter(name.c_str()).result, 0);
    return p;
  }
  // Past the 100 ms rule.
  void Later(uint32_t ms = Movement::kStepMs) { nowMs += ms; }
  CharacterRecord Stored(const std::string& name) { return *characters.Find(name); }

  testing_support::TempGameFolder folder;
  testing_support::ServerLog log;  // before the server: filled until its threads end
  const server_world::World demo = tools::DemoServerWorld();
  server_world::Ground ground;
  server_world::Terrain terrain;
  server_world::Population population;
  std::atomic<uint32_t> nowMs{5000};
  AccountStore accounts;
  CharacterStore characters{folder.HostPath("characters")};
  GameServer server{{"127.0.0.1", 0}};
  std::unique_ptr<GameWorld> world;
  std::list<WorldPlayer> players;  // gone first
};

}  // namespace testing_support
