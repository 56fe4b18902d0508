// The stand-in server's speech and talk over loopback: sayings and their
// rules, the characters it plays talking and paging their speech, what a
// client asks of an object, items laid on the ground and the torches at
// dusk.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "net/ClientPackets.h"
#include "net/GamePackets.h"
#include "server/GameWorld.h"
#include "server/Npcs.h"
#include "server/Speech.h"
#include "tests/server/WorldFixture.h"
#include "tools/DemoObjectArt.h"

namespace {

using server_world::Place;
using testing_support::Eventually;
using testing_support::kStart;
using testing_support::WorldPlayer;

constexpr uint32_t kTobin = server_world::kFirstNpcId;
constexpr uint32_t kFarNpc = server_world::kFirstNpcId + 1;
constexpr uint16_t kRat = 20003;

Place At(int dx, int dy) {
  return {0, static_cast<uint16_t>(kStart.x + dx), static_cast<uint16_t>(kStart.y + dy)};
}

class ServerSpeechTest : public testing_support::WorldFixture {
 protected:
  ServerSpeechTest() {
    population.npcs = {{10005, At(2, 0), 0, "Tobin", {"One.", "Two two.", "Three."}},
                       {10006, At(-5, 0), 6, "Brann", {"Light."}}};
  }
  // The hero at the start, a listener beside it and one far away, each with
  // the objects around it asked for.
  void Players() {
    hero = &Join("Hero");
    const Place beside = At(0, 1), far = At(40, 0);
    listener = &Join("Listener", &beside);
    stranger = &Join("Stranger", &far);
    for (WorldPlayer* p : {hero, listener, stranger}) p->AskObjects();
    heroId = Stored("Hero").id;
  }
  void SettleAll() {
    for (WorldPlayer* p : {hero, listener, stranger}) p->Settle();
  }
  void Say(uint32_t id, const std::string& text) {
    hero->client.Send(client_packets::Say{id, 0, 0x123456, text});
  }

  WorldPlayer* hero = nullptr;
  WorldPlayer* listener = nullptr;
  WorldPlayer* stranger = nullptr;
  uint32_t heroId = 0;
};

TEST_F(ServerSpeechTest, ASayingReachesEveryoneWithin16TilesCleanedCutAndAtMostFiveIn10s) {
  Open();
  Players();
  Say(heroId, "hello");
  const game_packets::Speech hello{heroId, 0, 0x123456, "hello"};
  EXPECT_EQ(hero->Answer<game_packets::Speech>(0), hello);
  EXPECT_EQ(listener->Answer<game_packets::Speech>(0), hello);

  // In another's name: nothing, logged once. Control characters go; 300
  // bytes reach the others as 255.
  Say(heroId + 1, "not mine");
  Say(heroId, std::string("a\tb\x01") + "c\x7f");
  Say(heroId, std::string(300, 'x'));
  EXPECT_EQ(listener->Answer<game_packets::Speech>(1).text, "abc");
  EXPECT_EQ(listener->Answer<game_packets::Speech>(2).text, std::string(255, 'x'));
  // Two more make five in these 10 s; the sixth is dropped, and one comes
  // again once the first saying is 10 s old.
  Say(heroId, "four");
  Say(heroId, "five");
  Say(heroId, "six");
  hero->Settle();
  Later(server_world::Walker::kSayingsMs - 1);
  Say(heroId, "seven");
  hero->Settle();
  Later(1);
  Say(heroId, "eight");
  EXPECT_EQ(listener->Answer<game_packets::Speech>(5).text, "eight");
  SettleAll();
  std::vector<std::string> heard;
  for (const auto& s : listener->All<game_packets::Speech>()) heard.push_back(s.text);
  EXPECT_EQ(heard, (std::vector<std::string>{"hello", "abc", std::string(255, 'x'), "four", "five",
                                             "eight"}));
  EXPECT_EQ(stranger->client.Count(game_packets::Speech::kType), 0u);
  const std::string all = log.All();
  EXPECT_NE(all.find("Hero's packet 27 says in another's name: dropped"), std::string::npos) << all;
}

TEST_F(ServerSpeechTest, ACharacterTheServerPlaysTalksWithin3TilesAndPagesItsSentences) {
  Open();
  Players();
  hero->client.Send(client_packets::Talk{At(2, 0).x, kStart.y, kTobin, 6, 0, ""});
  EXPECT_EQ(hero->Answer<game_packets::Speech>(0),
            (game_packets::Speech{kTobin, 0, Speech::kSpeechColour, "One. Two two. Three."}));
  // Where the sentence after the shown part starts, 0 after the last.
  struct Page {
    uint16_t from, next;
  };
  const Page pages[] = {{1, 5}, {5, 5}, {6, 14}, {14, 14}, {15, 0}, {300, 0}};
  for (size_t n = 0; n < std::size(pages); ++n) {
    hero->client.Send(client_packets::NextTextRequest{kTobin, pages[n].from});
    EXPECT_EQ(hero->Answer<game_packets::TextOffset>(n),
              (game_packets::TextOffset{kTobin, pages[n].next}))
        << pages[n].from;
  }
  // Brann stands 5 tiles away: too far to talk to.
  hero->client.Send(client_packets::Talk{At(-5, 0).x, kStart.y, kFarNpc, 4, 0, ""});
  hero->client.Send(client_packets::Talk{0, 0, 0x7777, 4, 0, "anyone?"});
  SettleAll();
  EXPECT_EQ(hero->client.Count(game_packets::Speech::kType), 1u);
  EXPECT_EQ(listener->client.Count(game_packets::Speech::kType), 0u);
  EXPECT_NE(log.All().find("Hero's packet 30 talks to no one within reach: dropped"),
            std::string::npos);
}

TEST_F(ServerSpeechTest, WhatACharacterTalkedToLastLeavingOrDyingIsForgotten) {
  population.creatures = {{kRat, 1, 0, 10, false, "", "Rat"}};
  ground.spawns = {{kRat, At(1, 0), 0}};
  Open();
  Players();
  const uint32_t listenerId = Stored("Listener").id;
  // The listener talks to the rat, the hero to the listener.
  listener->client.Send(
      client_packets::Talk{At(1, 0).x, kStart.y, server_world::kFirstCreatureId, 0, 0, ""});
  hero->client.Send(client_packets::Talk{kStart.x, At(0, 1).y, listenerId, 0, 0, ""});
  SettleAll();
  hero->client.Send(client_packets::Attack{At(1, 0).x, kStart.y, server_world::kFirstCreatureId});
  EXPECT_TRUE(Eventually([&] { return listener->client.Count(36) == 1; }));
  hero->Settle();
  EXPECT_EQ(hero->client.Count(36), 0u);
  listener->client.Send(client_packets::LeaveGame{});
  EXPECT_TRUE(Eventually([&] { return hero->client.Count(36) == 1; }));
}

TEST_F(ServerSpeechTest, NamesDressesAndUnknownObjectsAreAnsweredWithinTheView) {
  population.creatures = {{kRat, 10, 0, 10, false, "", "Rat"}};
  ground.spawns = {{kRat, At(3, 0), 0}};
  Open();
  Players();
  const uint32_t listenerId = Stored("Listener").id, rat = server_world::kFirstCreatureId;
  struct Name {
    uint32_t id;
    const char* name;
  };
  const Name names[] = {{listenerId, "Listener"}, {kTobin, "Tobin"}, {rat, "Rat"}};
  for (size_t n = 0; n < std::size(names); ++n) {
    hero->client.Send(client_packets::NameRequest{names[n].id, 0, 0});
    EXPECT_EQ(hero->Answer<game_packets::ObjectName>(n),
              (game_packets::ObjectName{names[n].id, names[n].name}));
  }
  // The stranger stands 40 tiles away.
  hero->client.Send(client_packets::NameRequest{Stored("Stranger").id, 0, 0});

  // The listener wears a helmet and leather armour.
  characters.Change("Listener", [](CharacterRecord& c) {
    c.worn[3] = CarriedItem{900, tools::kDemoHelmetType, "Helmet"};
    c.worn[8] = CarriedItem{901, 8, "Leather Armour"};
  });
  hero->client.Send(client_packets::InfoRequest{listenerId, 0, 0});
  EXPECT_EQ(
      hero->Answer<game_packets::WornAppearance>(0),
      (game_packets::WornAppearance{listenerId, {8, 0, 0, tools::kDemoHelmetType, 0, 0, 0, 0}}));

  // 71 for an object in view: the object itself, in view from now on.
  hero->client.Send(client_packets::UnknownCombatant{rat, 0, 0});
  EXPECT_EQ(hero->Answer<game_packets::ObjectAdded>(0).object,
            (ObjectRecord{At(3, 0).x, kStart.y, kRat, kRat, rat, 0, 0, 100}));
  hero->client.Send(client_packets::UnknownCombatant{0x12345, 0, 0});
  hero->Settle();
  EXPECT_EQ(hero->client.Count(game_packets::ObjectName::kType), 3u);
  EXPECT_EQ(hero->client.Count(game_packets::ObjectAdded::kType), 1u);
}

TEST_F(ServerSpeechTest, ADroppedItemLiesWithin2TilesOrAtTheCharactersFeet) {
  Open();
  Players();
  const std::vector<CarriedItem> kit = Stored("Hero").backpack;
  ASSERT_GE(kit.size(), 3u);
  // Two tiles away it lies there; five away at the feet; 84 at the feet.
  hero->client.Send(client_packets::DropItem{At(2, 1).x, At(2, 1).y, kit[0].id});
  hero->client.Send(client_packets::DropItem{At(5, 0).x, kStart.y, kit[1].id});
  hero->client.Send(client_packets::DropItems{{kit[2].id}});
  hero->client.Send(client_packets::DropItem{kStart.x, kStart.y, 0xDEAD});  // not carried
  const std::vector<Place> where = {At(2, 1), kStart, kStart};
  for (size_t n = 0; n < where.size(); ++n) {
    const ObjectRecord laid = listener->Answer<game_packets::ObjectAdded>(n).object;
    EXPECT_EQ(laid,
              (ObjectRecord{where[n].x, where[n].y, kit[n].appearance, kit[n].appearance,
                            static_cast<uint32_t>(server_world::kFirstGroundItemId + n), 0, 0, 0}))
        << n;
  }
  EXPECT_EQ(hero->Answer<game_packets::Backpack>(3).items.size(), kit.size() - 3);
  SettleAll();
  EXPECT_EQ(hero->client.Count(game_packets::Backpack::kType), 4u);  // the entry's, and one a drop
  EXPECT_EQ(Stored("Hero").backpack.size(), kit.size() - 3);
  // Named as the item; not in the lists of those far away.
  hero->client.Send(client_packets::NameRequest{server_world::kFirstGroundItemId, 0, 0});
  EXPECT_EQ(hero->Answer<game_packets::ObjectName>(0).name, kit[0].name);
  EXPECT_EQ(testing_support::IdsOf(stranger->AskObjects().objects)
                .count(server_world::kFirstGroundItemId),
            0u);

  // Taken up again from beside the feet (11), the item at the feet is
  // carried as it was, under its own id; the ground forgets it.
  const uint32_t atFeet = server_world::kFirstGroundItemId + 1;
  hero->client.Send(client_packets::Act{kStart.x, kStart.y, atFeet});
  const game_packets::Backpack back = hero->Answer<game_packets::Backpack>(4);
  ASSERT_EQ(back.items.size(), kit.size() - 2);
  EXPECT_EQ(back.items.back().itemId, kit[1].id);
  EXPECT_EQ(Stored("Hero").backpack.back(), kit[1]);
  EXPECT_EQ(testing_support::IdsOf(hero->AskObjects().objects).count(atFeet), 0u);
}

TEST_F(ServerSpeechTest, TorchBearersAreLitFromDuskToDawn) {
  EXPECT_FALSE(Npcs::IsNight({0, 59, 18}));
  EXPECT_TRUE(Npcs::IsNight({0, 0, 19}));
  EXPECT_TRUE(Npcs::IsNight({59, 59, 4}));
  EXPECT_FALSE(Npcs::IsNight({0, 0, 5}));
  // 18:59:56 of the game's time: dusk comes in a sixth of a second.
  Open(18 * 3600 + 59 * 60 + 56);
  Players();
  const std::vector<ObjectRecord> before = hero->AskObjects().objects;
  const auto brann = std::find_if(before.begin(), before.end(),
                                  [](const ObjectRecord& o) { return o.id == kFarNpc; });
  ASSERT_NE(brann, before.end());
  EXPECT_EQ(brann->light, 0);
  EXPECT_EQ(brann->kind, Npcs::kListedAsCharacter);
  EXPECT_TRUE(Eventually([&] {
    world->Tick();
    return hero->client.Count(game_packets::LightAndStatus::kType) > 0;
  }));
  EXPECT_EQ(hero->Answer<game_packets::LightAndStatus>(0),
            (game_packets::LightAndStatus{0, kFarNpc, 6, 0, 100}));
  SettleAll();
  // Tobin carries none; the stranger sees neither.
  EXPECT_EQ(hero->client.Count(game_packets::LightAndStatus::kType), 1u);
  EXPECT_EQ(stranger->client.Count(game_packets::LightAndStatus::kType), 0u);
}

}  // namespace
