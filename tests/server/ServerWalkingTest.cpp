// The stand-in server's world over loopback, on a small terrain of its own
// and the game's milliseconds in the test's hand: steps against walls, the
// edge and creatures, the 100 ms rule, corrections, the object lists,
// portals, wandering, the lava's death and the return to the menu; doors
// used, ground items taken and carried potions used up.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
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
#include "server/ObjectUse.h"
#include "tests/server/TestClient.h"
#include "tests/server/WorldFixture.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempGameFolder.h"
#include "tools/DemoServerWorld.h"

namespace {

using server_world::Place;
using testing_support::East;
using testing_support::Eventually;
using testing_support::IdsOf;
using testing_support::kEast;
using testing_support::kNorth;
using testing_support::kSouth;
using testing_support::kStart;
using testing_support::kWest;
using testing_support::WorldPlayer;

constexpr uint16_t kSheep = 20001;

using ServerWalkingTest = testing_support::WorldFixture;

TEST_F(ServerWalkingTest, AStepMovesOnlyIntoAFreeCellAndAStepTooSoonIsAnsweredUnchanged) {
  terrain.Block(East(kStart));
  ground.spawns = {{kSheep, {0, 1589, 1606}, 0}};  // west of the start, never moving
  Open();
  WorldPlayer& hero = Join("Hero");

  // Into the wall (unchanged), then at once into the open south: two steps
  // at once are earned, a third is answered unchanged for its haste until
  // 100 ms have earned the next.
  EXPECT_EQ(hero.Step(kEast), kStart);
  const Place south{0, 1590, 1607};
  EXPECT_EQ(hero.Step(kSouth), south);
  EXPECT_EQ(Stored("Hero").y, 1607);  // kept with the character
  EXPECT_EQ(hero.Step(kNorth), south);
  Later(Movement::kStepMs - 1);
  EXPECT_EQ(hero.Step(kNorth), south);
  Later(1);
  EXPECT_EQ(hero.Step(kNorth), kStart);
  // Time saves at most two steps.
  Later(10 * Movement::kStepMs);
  EXPECT_EQ(hero.Step(kSouth), south);
  EXPECT_EQ(hero.Step(kNorth), kStart);
  EXPECT_EQ(hero.Step(kSouth), kStart);
  Later();
  EXPECT_EQ(hero.Step(kWest), kStart);  // the creature holds the cell

  // Another character holds its cell too.
  WorldPlayer& other = Join("Other");
  Later();
  EXPECT_EQ(other.Step(kSouth), south);
  Later();
  EXPECT_EQ(hero.Step(kSouth), kStart);

  // The world's edge: x 0 and 3071 are the last cells.
  characters.Change("Hero", [](CharacterRecord& c) { c.x = 3071, c.y = 0; });
  EXPECT_EQ(hero.Enter("Hero").result, 0);
  for (uint16_t direction : {kEast, uint16_t{2}, kNorth}) {
    Later();
    EXPECT_EQ(hero.Step(direction), (Place{0, 3071, 0})) << direction;
  }
  Later();
  EXPECT_EQ(hero.Step(kWest), (Place{0, 3070, 0}));
}

TEST_F(ServerWalkingTest, APositionTheClientReportsNeverMovesItAndOneThatDiffersGetsTheTrueOne) {
  Open();
  WorldPlayer& hero = Join("Hero");
  hero.client.Send(client_packets::PositionReport{kEast, 1600, 1600});
  const game_packets::OwnPosition corrected = hero.Answer<game_packets::OwnPosition>(0);
  EXPECT_EQ(corrected, (game_packets::OwnPosition{1590, 1606, 0}));
  hero.client.Send(client_packets::PositionReport{kEast, 1590, 1606});  // true: no answer
  hero.client.Send(client_packets::TargetOutOfRange{7, 1590, 1606});    // ignored
  hero.client.Send(client_packets::TimeRequestCompanion{});             // ignored
  hero.Settle();
  EXPECT_EQ(hero.client.Count(9), 1u);
  EXPECT_EQ(Stored("Hero").x, 1590);
  EXPECT_FALSE(log.All().find("no handler") != std::string::npos) << log.All();

  // 9 answers 9 with where it stands, 45 the server's time of day.
  hero.client.Send(client_packets::PositionRequest{});
  EXPECT_EQ(hero.Answer<game_packets::OwnPosition>(1), corrected);
  hero.client.Send(client_packets::TimeRequest{});
  const GameTime before = world->Now();
  const GameTime time = hero.Answer<game_packets::TimeOfDay>(0).time;
  EXPECT_EQ(time.year, before.year);
  EXPECT_GE(time.hour * 3600 + time.minute * 60 + time.second,
            before.hour * 3600 + before.minute * 60 + before.second);
}

TEST_F(ServerWalkingTest, TheObjectListsHoldWhatIsWithin16TilesAndFollowTheSteps) {
  ground.spawns = {{kSheep, East(kStart, 16), 0}, {kSheep, East(kStart, 17), 0}};
  Open();
  const uint32_t nearSheep = server_world::kFirstCreatureId, farSheep = nearSheep + 1;
  const uint32_t item = server_world::kFirstGroundItemId;
  world->PlaceObject(0, {static_cast<uint16_t>(kStart.x - 16), kStart.y, 1, 1, item, 0, 0, 0});
  world->PlaceObject(1, {kStart.x, kStart.y, 1, 1, item + 1, 0, 0, 0});  // another world
  WorldPlayer& hero = Join("Hero");
  WorldPlayer& other = Join("Other");
  const uint32_t heroId = Stored("Hero").id, otherId = Stored("Other").id;

  // Nothing before the client asks; then all within 16 tiles, itself not.
  Later();
  EXPECT_EQ(other.Step(kSouth), (Place{0, 1590, 1607}));
  hero.Settle();
  EXPECT_EQ(hero.client.Count(1) + hero.client.Count(16), 0u);
  const game_packets::ObjectsAround around = hero.AskObjects();
  EXPECT_EQ(IdsOf(around.objects), (std::set<uint32_t>{nearSheep, item, otherId}));
  for (const ObjectRecord& o : around.objects) {
    if (o.id == otherId) {
      EXPECT_EQ(o, (ObjectRecord{1590, 1607, 10011, 10011, otherId, 0, 0, 0}));
    }
  }

  // A step east: the far sheep comes (16), the item goes (11).
  Later();
  EXPECT_EQ(hero.Step(kEast), East(kStart));
  const game_packets::ObjectsInView come = hero.Answer<game_packets::ObjectsInView>(0);
  EXPECT_EQ(IdsOf(come.objects), std::set<uint32_t>{farSheep});
  EXPECT_EQ(hero.Answer<game_packets::RemoveObject>(0).id, item);
  // The other's moves come as 1; its own list has the hero where it is now.
  const std::vector<ObjectRecord> others = other.AskObjects().objects;
  EXPECT_EQ(std::count(others.begin(), others.end(),
                       ObjectRecord{1591, 1606, 10011, 10011, heroId, 0, 0, 0}),
            1);
  Later();
  EXPECT_EQ(other.Step(kNorth), kStart);
  const game_packets::ObjectMoved moved = hero.Answer<game_packets::ObjectMoved>(0);
  EXPECT_EQ(moved.object.id, otherId);
  EXPECT_EQ(moved.object.y, kStart.y);
  // The other leaves: gone from the hero's view.
  other.client.Send(client_packets::LeaveGame{});
  EXPECT_TRUE(Eventually([&] { return hero.client.Count(11) > 1; }));
  EXPECT_EQ(hero.All<game_packets::RemoveObject>()[1].id, otherId);
}

TEST_F(ServerWalkingTest, APortalStepTeleportsOnlyAfterTheClientAskedForTheObjectsOfItsEntry) {
  const Place dungeon{1, 1521, 1518};
  const Place back{1, 1522, 1518};
  ground.portals = {{East(kStart), dungeon}, {back, {0, 1590, 1610}}};
  ground.spawns = {{20011, {1, 1515, 1518}, 0}};
  Open();
  WorldPlayer& hero = Join("Hero");

  // Its client has not asked for the entry's objects: the teleport waits.
  EXPECT_EQ(hero.Step(kEast), East(kStart));
  hero.Settle();
  EXPECT_EQ(hero.client.Count(57), 0u);
  const game_packets::ObjectsAround town = hero.AskObjects();
  EXPECT_TRUE(town.objects.empty());
  const game_packets::Teleport teleport = hero.Answer<game_packets::Teleport>(0);
  EXPECT_EQ(teleport, (game_packets::Teleport{1521, 1518, 1}));
  EXPECT_EQ(Stored("Hero").world, 1);
  // The next list is the dungeon's.
  EXPECT_EQ(IdsOf(hero.AskObjects().objects), std::set<uint32_t>{server_world::kFirstCreatureId});

  // Asked since: the portal teleports at once, after the step's answer.
  Later();
  EXPECT_EQ(hero.Step(kEast), back);
  EXPECT_EQ(hero.Answer<game_packets::Teleport>(1), (game_packets::Teleport{1590, 1610, 0}));
  hero.Settle();
  EXPECT_EQ(hero.client.Count(57), 2u);
}

TEST_F(ServerWalkingTest, CreaturesWanderATileAtATimeEvery1To3SecondsInsideTheirRadius) {
  const Place home = East(kStart, 4);
  terrain.Block({0, static_cast<uint16_t>(home.x + 1), home.y});
  ground.spawns = {{kSheep, home, 2}};
  Open();
  WorldPlayer& hero = Join("Hero");
  hero.AskObjects();
  const auto moves = [&] { return hero.All<game_packets::ObjectMoved>(); };

  world->Tick();  // draws its first wait
  Later(GameWorld::kWanderMinMs - 1);
  world->Tick();
  hero.Settle();
  EXPECT_TRUE(moves().empty());
  for (uint32_t ms = 0; ms < 60000; ms += GameWorld::kTickMs) {
    Later(GameWorld::kTickMs);
    world->Tick();
  }
  hero.Settle();
  const std::vector<game_packets::ObjectMoved> seen = moves();
  // At least one a 3 s, at most one a second; some draws lead nowhere.
  EXPECT_GE(seen.size(), 5u);
  EXPECT_LE(seen.size(), 61u);
  Place at = home;
  for (const game_packets::ObjectMoved& m : seen) {
    EXPECT_EQ(m.object.id, server_world::kFirstCreatureId);
    EXPECT_EQ(m.object.type, kSheep);
    EXPECT_EQ(std::max(std::abs(m.object.x - at.x), std::abs(m.object.y - at.y)), 1);
    EXPECT_LE(std::abs(m.object.x - home.x), 2);
    EXPECT_LE(std::abs(m.object.y - home.y), 2);
    EXPECT_FALSE(m.object.x == home.x + 1 && m.object.y == home.y);  // the blocked cell
    at = {0, m.object.x, m.object.y};
  }
}

TEST_F(ServerWalkingTest, LavaKillsAndFiveSecondsLaterTheCharacterIsBackAtTheStartInTheMenu) {
  for (int n = 1; n <= 3; ++n) terrain.SetDamage(East(kStart, n), 30);
  Open();
  WorldPlayer& hero = Join("Hero");
  for (int n = 1; n <= 3; ++n) {
    if (n > 1) Later();
    EXPECT_EQ(hero.Step(kEast), East(kStart, n));
  }
  std::vector<uint32_t> hitPoints;
  EXPECT_TRUE(Eventually([&] { return hero.client.Count(47) == 1; }));
  for (const auto& hp : hero.All<game_packets::HitPoints>()) hitPoints.push_back(hp.value);
  EXPECT_EQ(hitPoints, (std::vector<uint32_t>{50, 20, 0}));

  // Dead: steps are answered unchanged, and it lies there for 5 s.
  Later();
  EXPECT_EQ(hero.Step(kWest), East(kStart, 3));
  Later(GameWorld::kDeadMs - Movement::kStepMs - 1);
  world->Tick();
  hero.Settle();
  EXPECT_EQ(hero.client.Count(38), 0u);
  Later(1);
  world->Tick();
  EXPECT_EQ(hero.Answer<game_packets::MenuCode>(0).value, 0);

  // Saved at the start with full hit points, out of the game: a step has
  // no answer until it enters again, there.
  CharacterStore saved(characters.Path());
  ASSERT_TRUE(saved.Load());
  EXPECT_EQ(saved.Find("Hero")->x, kStart.x);
  EXPECT_EQ(saved.Find("Hero")->hitPoints, 100u);
  const size_t answers = hero.client.Count(9);
  hero.client.Send(client_packets::Step{kSouth});
  hero.Settle();
  EXPECT_EQ(hero.client.Count(9), answers);
  const game_packets::EnterWorld entry = hero.Enter("Hero");
  EXPECT_EQ(entry.x, kStart.x);
  EXPECT_EQ(entry.hitPoints, 100u);
}

TEST_F(ServerWalkingTest, ReturnToMenuSavesTheCharacterWhereItStandsForItsNextEntry) {
  Open();
  WorldPlayer& hero = Join("Hero");
  WorldPlayer& other = Join("Other");
  other.AskObjects();
  EXPECT_EQ(hero.Step(kEast), East(kStart));
  world->ReturnToMenu(hero.client.Address());
  EXPECT_EQ(hero.Answer<game_packets::MenuCode>(0).value, 0);
  // Gone from the others' view.
  EXPECT_TRUE(Eventually([&] { return other.client.Count(11) == 1; }));
  EXPECT_EQ(other.All<game_packets::RemoveObject>()[0].id, Stored("Hero").id);
  CharacterStore saved(characters.Path());
  ASSERT_TRUE(saved.Load());
  EXPECT_EQ(saved.Find("Hero")->x, kStart.x + 1);
  EXPECT_EQ(hero.Enter("Hero").x, kStart.x + 1);
}

// A door (15 closed, 16 open) turns for a use within two tiles, once for a
// double click; closed it holds its cell, open it lets a walker through and
// does not shut on one in its doorway.
TEST_F(ServerWalkingTest, ADoorTurnsForAUseWithinTwoTilesAndHoldsItsCellWhileClosed) {
  const uint32_t door = server_world::kFirstFixedObjectId;
  const Place at = East(kStart, 3);
  ground.objects = {{door, at, 15, 0}};
  Open();
  WorldPlayer& hero = Join("Hero");
  WorldPlayer& other = Join("Other");
  Later();
  EXPECT_EQ(other.Step(kSouth), (Place{0, 1590, 1607}));
  const std::vector<ObjectRecord> listed = hero.AskObjects().objects;
  EXPECT_EQ(
      std::count(listed.begin(), listed.end(), ObjectRecord{at.x, at.y, 15, 15, door, 0, 0, 0}), 1);
  other.AskObjects();
  const auto use = [&](WorldPlayer& p) { p.client.Send(client_packets::Use{at.x, at.y, door}); };
  const auto turns = [](WorldPlayer& p) { return p.All<game_packets::ChangeObjectType>(); };

  // Three tiles away, or an id that is no door: no answer.
  use(hero);
  hero.client.Send(client_packets::Use{at.x, at.y, door + 7});
  hero.Settle();
  EXPECT_TRUE(turns(hero).empty());
  Later();
  EXPECT_EQ(hero.Step(kEast), East(kStart));
  use(hero);
  EXPECT_EQ(hero.Answer<game_packets::ChangeObjectType>(0),
            (game_packets::ChangeObjectType{16, 16, door}));
  EXPECT_EQ(other.Answer<game_packets::ChangeObjectType>(0).type, 16);
  // The double click's second use comes while the door swings.
  use(hero);
  hero.Settle();
  EXPECT_EQ(turns(hero).size(), 1u);

  // Open: through it; one standing in it keeps it open.
  Later();
  EXPECT_EQ(hero.Step(kEast), East(kStart, 2));
  Later();
  EXPECT_EQ(hero.Step(kEast), at);
  Later(ObjectUse::kDoorSwingMs);
  use(hero);
  hero.Settle();
  EXPECT_EQ(turns(hero).size(), 1u);
  EXPECT_EQ(hero.Step(kEast), East(kStart, 4));
  use(hero);
  EXPECT_EQ(hero.Answer<game_packets::ChangeObjectType>(1).type, 15);
  Later();
  EXPECT_EQ(hero.Step(kWest), East(kStart, 4));
  const std::vector<ObjectRecord> later = other.AskObjects().objects;
  EXPECT_EQ(std::count(later.begin(), later.end(), ObjectRecord{at.x, at.y, 15, 15, door, 0, 0, 0}),
            1);
}

// An action on a ground item next to the player takes it out of the world;
// further off, or on what is no item, nothing happens.
TEST_F(ServerWalkingTest, AnActionTakesAGroundItemNextToThePlayerOutOfTheWorld) {
  const uint32_t bag = server_world::kFirstFixedObjectId + 1, door = bag + 1;
  const Place at = East(kStart, 2);
  ground.objects = {{bag, at, 141, 0}, {door, {0, 1590, 1608}, 15, 0}};
  Open();
  WorldPlayer& hero = Join("Hero");
  WorldPlayer& other = Join("Other");
  hero.AskObjects();
  other.AskObjects();
  hero.client.Send(client_packets::Act{at.x, at.y, bag});
  hero.client.Send(client_packets::Act{1590, 1608, door});
  hero.Settle();
  EXPECT_EQ(hero.client.Count(11), 0u);
  Later();
  EXPECT_EQ(hero.Step(kEast), East(kStart));
  hero.client.Send(client_packets::Act{at.x, at.y, bag});
  EXPECT_EQ(hero.Answer<game_packets::RemoveObject>(0).id, bag);
  EXPECT_EQ(other.Answer<game_packets::RemoveObject>(0).id, bag);
  hero.client.Send(client_packets::Act{at.x, at.y, bag});  // gone: nothing
  hero.Settle();
  EXPECT_EQ(hero.client.Count(11), 1u);
  EXPECT_EQ(IdsOf(hero.AskObjects().objects), (std::set<uint32_t>{door, Stored("Other").id}));
}

// A use of a carried item (x = y = 0) with a use applies it and uses it up.
TEST_F(ServerWalkingTest, UsingACarriedPotionGivesItsHitPointsOrManaAndUsesItUp) {
  Open();
  WorldPlayer& hero = Join("Hero");
  uint32_t blue = 0;
  characters.Change("Hero", [&](CharacterRecord& c) {
    blue = characters.NewItemId();
    c.backpack.push_back({blue, 252, "Blue Potion"});
  });
  const auto idOf = [&](const char* name) {
    for (const CarriedItem& item : Stored("Hero").backpack)
      if (item.name == name) return item.id;
    return 0u;
  };
  const uint32_t potion = idOf("Potion"), rope = idOf("Rope");
  ASSERT_NE(potion, 0u);

  // No use, or not carried: no answer.
  hero.client.Send(client_packets::Use{0, 0, rope});
  hero.client.Send(client_packets::Use{0, 0, 999999});
  hero.Settle();
  EXPECT_EQ(hero.client.Count(18) + hero.client.Count(33), 1u);  // the entry's backpack

  // 80 of 100 hit points and 20 from the potion; 40 of 60 mana and 15.
  hero.client.Send(client_packets::Use{0, 0, potion});
  EXPECT_EQ(hero.Answer<game_packets::HitPoints>(0).value, 100u);
  const game_packets::Backpack without = hero.Answer<game_packets::Backpack>(1);
  EXPECT_EQ(without.open, 0);
  for (const game_packets::BackpackEntry& e : without.items) EXPECT_NE(e.itemId, potion);
  EXPECT_EQ(without.items.size(), Stored("Hero").backpack.size());
  EXPECT_EQ(Stored("Hero").hitPoints, 100u);
  hero.client.Send(client_packets::Use{0, 0, blue});
  EXPECT_EQ(hero.Answer<game_packets::Mana>(0).mana, 55);
  EXPECT_EQ(Stored("Hero").mana, 55);
  hero.client.Send(client_packets::Use{0, 0, potion});  // used up
  hero.Settle();
  EXPECT_EQ(hero.client.Count(33), 1u);
  EXPECT_EQ(idOf("Potion"), 0u);
}

}  // namespace
