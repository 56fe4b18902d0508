// The whole client, headless, walking the demo world of the stand-in server
// program over loopback: a driver steps as the maintenance thread does, one
// step per confirmation, and a stand-in of the drawing thread takes each
// confirmed step through the drawing thread's own hand-over.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <thread>

#include "client/loop/DrawingThread.h"
#include "client/start/InitGame.h"
#include "client/state/GameLoopState.h"
#include "core/StatusIcons.h"
#include "net/ClientPackets.h"
#include "net/SendToServer.h"
#include "platform/time/Clock.h"
#include "server/CharacterStore.h"
#include "server/GameWorld.h"
#include "tests/client/ScrollStandIn.h"
#include "tests/client/WorldLoopbackFixture.h"
#include "tests/support/ScreenKeys.h"
#include "tilemap/TileSet.h"
#include "tools/DemoWorld.h"
#include "world/GameViewState.h"
#include "world/MoveStep.h"
#include "world/Player.h"
#include "world/VisualObject.h"
#include "world/VisualObjectList.h"

namespace {

using server_world::Place;
using testing_support::Eventually;
using testing_support::ServerProgram;

constexpr uint16_t kEast = 3, kSouth = 5;
constexpr uint8_t kFacingDown = 2;
constexpr uint16_t kStreetRow = 1606;
// The town's creature within sight of the start, and the dungeon's two.
constexpr int32_t kTownCreature = server_world::kFirstCreatureId;
constexpr int32_t kDungeonCreatures[] = {server_world::kFirstCreatureId + 2,
                                         server_world::kFirstCreatureId + 3};
// The game's start step that follows the install of its drawing thread.
constexpr int kAfterDrawingThreadStep = 29;
constexpr int kWanderWaitMs = 20000;
constexpr int kDeathWaitMs = 30000;

Place East(const Place& p, int n = 1) {
  return {p.world, static_cast<uint16_t>(p.x + n), p.y};
}

class WalkingLoopback : public testing_support::WorldLoopbackFixture {
 protected:
  void SetUp() override {
    WorldLoopbackFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // Ours in place of the game's, before the entry makes it.
    SetInitGameObserver([this](int step) {
      if (step == kAfterDrawingThreadStep) SetDrawingThreadControl(&drawing_);
    });
  }
  void TearDown() override {
    // A failed run still ends before the stand-in goes.
    if (winMain_.valid()) {
      TheThreadControl.Quit();
      winMain_.wait();
    }
    drawing_.Stop();
    // The steps turned the view: it faces down again, as at a start.
    TheVisualObjectList.Own.playerWalkFacing = kFacingDown;
    WorldLoopbackFixture::TearDown();
  }

  static bool Dead() {
    TheVisualObjectList.Lock(0);
    const bool dead = ThePlayer.dead != 0;
    TheVisualObjectList.Unlock(0);
    return dead;
  }
  // Where the object stands in the world list and where its first queued
  // move goes (nothing drawn here takes it); none when it is not listed.
  struct Listed {
    Place at;
    std::optional<Place> next;
  };
  static std::optional<Listed> ListedAs(int32_t id) {
    VisualObjectList& world = TheVisualObjectList;
    std::optional<Listed> found;
    world.Lock(0);
    world.SaveCursor();
    world.objects.First();
    while (!found && world.objects.Next()) {
      const VisualObject& o = *world.objects.Current();
      if (o.id != id) continue;
      found = Listed{{static_cast<uint16_t>(ThePlayer.world), o.worldX, o.worldY}, std::nullopt};
      if (const MoveStep* step = o.moveQueue.Front(); step && step->kind == MoveStep::kMove)
        found->next = Place{found->at.world, static_cast<uint16_t>(step->worldX),
                            static_cast<uint16_t>(step->worldY)};
    }
    world.RestoreCursor();
    world.Unlock(0);
    return found;
  }
  DrawingThread body_{TheTileSet};
  testing_support::ScrollStandIn drawing_{&body_};
};

TEST_F(WalkingLoopback, TheStreetEndsAtItsWallTheStairTeleportsAndTheLavaKillsBackToTheMenu) {
  const CharacterRecord record = Stored();
  ServerProgram program;
  StartServer(program, {"--seed", "1"});
  StartAndEnter();
  const Place start{0, static_cast<uint16_t>(tools::kDemoStarts[0].x), kStreetRow};
  ASSERT_TRUE(Arrived(start));
  EXPECT_TRUE(drawing_.IsCreated());
  EXPECT_FALSE(drawing_.Suspended());

  {
    SCOPED_TRACE("a creature's wander");
    // Standing still, only packet 1 moves another object.
    std::optional<Listed> creature;
    ASSERT_TRUE(Eventually(
        [&] {
          creature = ListedAs(kTownCreature);
          return creature && creature->next;
        },
        kWanderWaitMs));
    const Place from = creature->at, to = *creature->next;
    EXPECT_EQ(std::max(std::abs(to.x - from.x), std::abs(to.y - from.y)), 1);
  }

  {
    SCOPED_TRACE("the street");
    const uint16_t lastFree = tools::kDemoStreetWallX - 1;
    for (int n = 1; n <= 20; ++n) {
      SCOPED_TRACE(n);
      const uint16_t x = static_cast<uint16_t>(std::min(start.x + n, static_cast<int>(lastFree)));
      ASSERT_TRUE(Step(kEast, Place{0, x, kStreetRow})) << "at " << testing::PrintToString(Own());
    }
    // The last answered unchanged: no scroll.
    EXPECT_EQ(drawing_.Steps(), lastFree - start.x);
    EXPECT_EQ(drawing_.SumDx(), lastFree - start.x);
    EXPECT_EQ(drawing_.SumDy(), 0);
  }

  {
    SCOPED_TRACE("the stair");
    ASSERT_TRUE(Step(kSouth));
    ASSERT_TRUE(Arrived(tools::kDemoDungeonArrival));
    EXPECT_TRUE(Eventually([] { return Has(kDungeonCreatures[0]) && Has(kDungeonCreatures[1]); }));
    EXPECT_FALSE(Has(kTownCreature));
  }

  {
    SCOPED_TRACE("back up and into the caverns");
    ASSERT_TRUE(Step(kEast, East(tools::kDemoDungeonArrival)));
    ASSERT_TRUE(Step(kEast));
    ASSERT_TRUE(Arrived(tools::kDemoTownArrival));
    for (int n = 1; n < 4; ++n) ASSERT_TRUE(Step(kEast, East(tools::kDemoTownArrival, n)));
    ASSERT_TRUE(Step(kEast));
    ASSERT_TRUE(Arrived(tools::kDemoCavernArrival));
  }

  {
    SCOPED_TRACE("the lava");
    const Place arrival = tools::kDemoCavernArrival;
    // 80 hit points, 10 a lava step: the 8th kills.
    ASSERT_EQ(record.hitPoints, 80u);
    const int lavaSteps = 8;
    const int steps = tools::kDemoLava.x0 - arrival.x + lavaSteps - 1;
    for (int n = 1; n <= steps; ++n) {
      SCOPED_TRACE(n);
      EXPECT_FALSE(Dead());
      ASSERT_TRUE(Step(kEast, East(arrival, n))) << "at " << testing::PrintToString(Own());
    }
    EXPECT_TRUE(Eventually(Dead));
    EXPECT_EQ(Stat(&Player::hitPoints), 0);
    EXPECT_TRUE(Eventually([&] { return program.Printed(" dies at "); }));

    // 38 five seconds later: the game loop goes back to the menu (holding the
    // drawing thread); Enter on the screens plays the character again, at
    // the start with all its hit points.
    EXPECT_TRUE(Eventually([&] { return drawing_.Holds() == 1; }, kDeathWaitMs));
    EXPECT_TRUE(Eventually([&] { return program.Printed(" returns to the menu: saved"); }));
    EXPECT_TRUE(testing_support::TypeEnterUntil(
        [&] { return !Dead() && TheGameFlow().InGameFlag.load() == 1 && Own() == start; }));
    EXPECT_EQ(Stat(&Player::hitPoints), static_cast<int32_t>(record.maxHitPoints));
  }
  EndTheRun(program);
}

}  // namespace
