// The whole client, headless, with its own threads against the stand-in
// server's game in-process over loopback, driven by the mouse alone: it
// talks to the demo's standing character, opens its door, attacks its sheep,
// picks up its bag through the open door and follows the held button.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "client/loop/DrawingThread.h"
#include "client/state/GameLoopState.h"
#include "core/ClientConfig.h"
#include "core/StatusIcons.h"
#include "graphics/DirectDrawDisplay.h"
#include "input/Cursor.h"
#include "input/MouseDevice.h"
#include "platform/input/headless/HeadlessInput.h"
#include "platform/time/Clock.h"
#include "platform/video/VideoDevice.h"
#include "platform/video/VideoPresenter.h"
#include "platform/window/Window.h"
#include "server/CharacterStore.h"
#include "server/GameWorld.h"
#include "server/ServerWorldFiles.h"
#include "server/WorldTerrain.h"
#include "tests/client/ClientTimeline.h"
#include "tests/client/FrameDumps.h"
#include "tests/client/WorldLoopbackFixture.h"
#include "tests/support/HexBytes.h"
#include "tests/support/ScopedEnv.h"
#include "tools/DemoCursors.h"
#include "tools/DemoWorld.h"
#include "ui/BoxEvent.h"
#include "ui/BoxManager.h"
#include "ui/GameBox.h"
#include "world/GameViewState.h"
#include "world/HitGrid.h"
#include "world/VisualObjectList.h"
#include "world/WorldLock.h"

namespace {

using server_world::Place;
using testing_support::ClientTimeline;
using testing_support::Eventually;

constexpr int kWaitMs = 30000;
constexpr uint16_t kStreetRow = 1606;
// A press this long after the last release is no second click of a double click.
constexpr uint32_t kApartMs = 300;

bool IsStep(uint16_t type) {
  return type >= client_packets::Step::kFirstType && type <= client_packets::Step::kLastType;
}

class GameMouseLoopback : public testing_support::WorldLoopbackFixture {
 protected:
  struct Received {
    uint16_t type;
    std::vector<uint8_t> payload;
  };

  void SetUp() override {
    WorldLoopbackFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The game the server program would play on the demo folder, here.
    std::string error;
    std::optional<server_world::World> world = server_world::ReadWorld(&error);
    ASSERT_TRUE(world) << error;
    std::optional<server_world::Ground> ground = server_world::ReadGround(&error);
    ASSERT_TRUE(ground) << error;
    std::optional<server_world::Terrain> terrain = server_world::ReadTerrain(*ground, &error);
    ASSERT_TRUE(terrain) << error;
    ASSERT_TRUE(characters_.Load(&error)) << error;
    world_ = std::make_unique<GameWorld>(server_.Server(), characters_, std::move(*world),
                                         12 * 3600, std::move(*ground), std::move(*terrain));
    world_->Install();
    // Every packet the server takes, with its bytes.
    server_.Server().SetReceiveTap(
        [this](const platform::SocketAddress&, const std::vector<uint8_t>& payload) {
          const uint16_t type = static_cast<uint16_t>(payload.at(0) << 8 | payload.at(1));
          std::lock_guard<std::mutex> lock(mutex_);
          received_.push_back({type, payload});
        });
    ASSERT_TRUE(server_.Start());
    world_->Start();
  }
  void TearDown() override {
    TheServerConnection.SetSendWatch(nullptr);
    platform::HeadlessInput::Instance().Reset();
    server_.Server().Stop();
    if (world_) world_->Stop();
    world_.reset();
    WorldLoopbackFixture::TearDown();
  }

  size_t ReceivedCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_.size();
  }
  std::vector<Received> ReceivedSince(size_t from) {
    std::lock_guard<std::mutex> lock(mutex_);
    return {received_.begin() + static_cast<std::ptrdiff_t>(std::min(from, received_.size())),
            received_.end()};
  }
  // The first packet of the type the server took since `from`, waited for.
  std::optional<Received> Awaited(uint16_t type, size_t from) {
    std::optional<Received> found;
    Eventually(
        [&] {
          for (const Received& r : ReceivedSince(from))
            if (r.type == type) found = r;
          return found.has_value();
        },
        kWaitMs);
    return found;
  }
  static std::vector<uint16_t> TypesOf(const std::vector<Received>& packets) {
    std::vector<uint16_t> types;
    for (const Received& r : packets) types.push_back(r.type);
    return types;
  }

  // The left button down or up, seen by the mouse thread.
  void Button(bool down) {
    platform::HeadlessInput& input = platform::HeadlessInput::Instance();
    const uint32_t reads = input.MouseReads();
    input.SetButton(0, down);
    EXPECT_TRUE(Eventually([&] { return input.MouseReads() >= reads + 2; }));
    if (!down) releasedMs_ = platform::NowMs();
  }
  void Click(BoxPoint at, int clicks = 1) {
    Eventually([&] { return platform::HasElapsed(platform::NowMs(), releasedMs_, kApartMs); });
    MouseDevice::SetPosition(at.x, at.y);
    for (int n = 0; n < clicks; ++n) {
      Button(true);
      Button(false);
    }
  }
  // A point over the object where the hit grids give it the kind: a cell
  // that held it in each of five frames (an object's edge cells come and go
  // with its pose), the middle one of them.
  static std::optional<BoxPoint> PointOver(uint32_t id, int32_t kind) {
    std::vector<std::pair<int32_t, int32_t>> cells;
    Eventually(
        [&] {
          std::vector<std::pair<int32_t, int32_t>> steady;
          for (int frame = 0; frame < 5; ++frame) {
            const uint64_t before = FrameNumber();
            if (!Eventually([&] { return FrameNumber() > before; })) return false;
            std::vector<std::pair<int32_t, int32_t>> now;
            const WorldLockGuard world(TheVisualObjectList.worldLock, 0);
            for (int32_t row = 1; row < HitGrid::kHeight; ++row)
              for (int32_t column = 1; column < HitGrid::kWidth; ++column)
                if (IdGrid.Get(column, row) == int32_t(id) && ClassGrid.Get(column, row) == kind &&
                    (frame == 0 || std::count(steady.begin(), steady.end(),
                                              std::pair<int32_t, int32_t>{column, row}) != 0))
                  now.push_back({column, row});
            steady = std::move(now);
          }
          cells = std::move(steady);
          return !cells.empty();
        },
        kWaitMs);
    if (cells.empty()) return std::nullopt;
    const auto [column, row] = cells[cells.size() / 2];
    return BoxPoint{32 * column - 16, 16 * row + 16};
  }
  static uint64_t FrameNumber() {
    const auto frame = TheDisplay->Device()->SharedPresenter()->LastFrame();
    return frame ? frame->number : 0;
  }
  static uint16_t TypeSeen(uint32_t id) {
    const WorldLockGuard world(TheVisualObjectList.worldLock, 0);
    return TheVisualObjectList.GetObjectType(int32_t(id));
  }
  static bool Seen(uint32_t id) {
    const WorldLockGuard world(TheVisualObjectList.worldLock, 0);
    return TheVisualObjectList.HasObject(int32_t(id));
  }
  static size_t VisibleBoxes() {
    size_t n = 0;
    for (GameBox* box : BoxManager::OpenBoxes()) n += !box->IsHidden();
    return n;
  }
  static bool Settled() {
    return TheGameFlow().step.MayMoveFlag() == 1 && PendingStep.active.load() == 0 &&
           TheGameFlow().scroll.ScrollFramesLeft() == 0 &&
           TheWalk().objectWalk.WalkToObjectFlag() == 0;
  }
  // The player stood where each answer (9) put it, and sent only steps of
  // the direction (0: any) but others of these types.
  static void CheckAnswers(const std::vector<ClientTimeline::Entry>& entries) {
    for (const ClientTimeline::Entry& e : entries) {
      if (e.sent || e.type != 9 || e.payload.size() < 6) continue;
      EXPECT_EQ(e.ownX, e.payload[2] << 8 | e.payload[3]);
      EXPECT_EQ(e.ownY, e.payload[4] << 8 | e.payload[5]);
    }
  }

  CharacterStore characters_{game_.HostPath("characters")};
  std::unique_ptr<GameWorld> world_;
  std::mutex mutex_;
  std::vector<Received> received_;
  uint32_t releasedMs_ = 0;
};

TEST_F(GameMouseLoopback, TheMouseTalksOpensAttacksPicksUpAndFollowsTheHeldButton) {
  const testing_support::FrameDumps dumps(game_.HostPath("frames"));
  std::filesystem::create_directories(dumps.Folder());
  testing_support::ScopedEnv env;
  env.Set("MRV_FRAME_DUMP_DIR", dumps.Folder().c_str());
  env.Set("MRV_FRAME_DUMP_EVERY", "1");

  StartAndEnter();
  const Place start{0, static_cast<uint16_t>(tools::kDemoStarts[0].x), kStreetRow};
  ASSERT_TRUE(Eventually([&] { return WorldReadyFlag.load() == 1 && Own() == start; }, kWaitMs));
  ASSERT_TRUE(Eventually(Settled, kWaitMs));
  // The boxes the start opened go with Escape, one at a time, as the boxes
  // take the key: the welcome page first, which takes every click while
  // it shows.
  for (int n = 0; n < 10 && VisibleBoxes() > 0; ++n)
    BoxManager::HandleEvent(BoxEventKeyDown, BoxManager::kEscapeKey, nullptr, nullptr);
  ASSERT_EQ(VisibleBoxes(), 0u);
  ClientTimeline& timeline = ClientTimeline::Instance();
  timeline.Attach();
  const size_t entries = timeline.Size();

  // The standing character: talked to (30) with its tile, id and the
  // facing towards it, the chat colour and no text.
  const std::optional<BoxPoint> stander = PointOver(tools::kDemoStander.id, 3);
  ASSERT_TRUE(stander);
  size_t from = ReceivedCount();
  Click(*stander);
  std::optional<Received> talk = Awaited(30, from);
  ASSERT_TRUE(talk);
  EXPECT_EQ(talk->payload, testing_support::FromHex("001e063306480004000304"
                                                    "0000bebe0000"));

  // The door two tiles away: a double click uses it at once (23, no step),
  // the server opens it (12) for the client to see.
  const std::optional<BoxPoint> door = PointOver(tools::kDemoDoor.id, 4);
  ASSERT_TRUE(door);
  from = ReceivedCount();
  Click(*door, 2);
  std::optional<Received> use = Awaited(23, from);
  ASSERT_TRUE(use);
  EXPECT_EQ(use->payload, testing_support::FromHex("0017063406470004"
                                                   "0001"));
  for (uint16_t type : TypesOf(ReceivedSince(from))) EXPECT_FALSE(IsStep(type)) << type;
  EXPECT_EQ(Own(), start);

  // The sheep three tiles away: the walk to beside it, then 24.
  const std::optional<BoxPoint> sheep = PointOver(tools::kDemoSheep.id, 2);
  ASSERT_TRUE(sheep);
  from = ReceivedCount();
  Click(*sheep);
  std::optional<Received> attack = Awaited(24, from);
  ASSERT_TRUE(attack);
  EXPECT_EQ(attack->payload, testing_support::FromHex("0018063306450004"
                                                      "0004"));
  ASSERT_TRUE(Eventually(Settled, kWaitMs));
  const Place beside{0, 1588, kStreetRow};
  EXPECT_EQ(Own(), beside);
  std::vector<uint16_t> types = TypesOf(ReceivedSince(from));
  EXPECT_EQ(std::count(types.begin(), types.end(), uint16_t{7}), 2);

  // The bag: one step, onto the open door's tile, then 11; the server takes
  // it from the world.
  const std::optional<BoxPoint> bag = PointOver(tools::kDemoBag.id, 5);
  ASSERT_TRUE(bag);
  from = ReceivedCount();
  Click(*bag);
  std::optional<Received> act = Awaited(11, from);
  ASSERT_TRUE(act);
  EXPECT_EQ(act->payload, testing_support::FromHex("000b063506480004"
                                                   "0002"));
  types = TypesOf(ReceivedSince(from));
  EXPECT_EQ(std::count_if(types.begin(), types.end(), IsStep), 1);
  ASSERT_TRUE(Eventually(Settled, kWaitMs));
  EXPECT_EQ(Own(), tools::kDemoDoor.at);

  // Held on the ground to the west: the figure follows the mouse, the
  // arrow shown, and stops when the button goes up.
  const BoxPoint west{60, 250};
  Eventually([&] { return platform::HasElapsed(platform::NowMs(), releasedMs_, kApartMs); });
  MouseDevice::SetPosition(west.x, west.y);
  const uint64_t followFrames = dumps.Last();
  from = ReceivedCount();
  Button(true);
  EXPECT_TRUE(Eventually([] { return Own().x <= tools::kDemoDoor.at.x - 3; }, kWaitMs));
  EXPECT_NE(CursorImageIndex.load(), 0);
  Button(false);
  ASSERT_TRUE(Eventually([] { return Settled() && CursorImageIndex.load() == 0; }, kWaitMs));
  const Place stopped = Own();
  const uint64_t stoppedFrames = dumps.Last();
  for (uint16_t type : TypesOf(ReceivedSince(from)))
    EXPECT_TRUE(!IsStep(type) || type == 7) << type;
  EXPECT_EQ(stopped.y, tools::kDemoDoor.at.y);
  // No step after the release: the frames go on, the figure stays.
  const size_t afterRelease = ReceivedCount();
  EXPECT_TRUE(Eventually([&] { return dumps.Last() >= stoppedFrames + 10; }, kWaitMs));
  EXPECT_EQ(Own(), stopped);
  for (uint16_t type : TypesOf(ReceivedSince(afterRelease))) EXPECT_FALSE(IsStep(type)) << type;
  CheckAnswers(timeline.Since(entries));

  // The frames of the follow show the west arrow at the mouse point.
  const std::vector<uint8_t> arrow = tools::DemoCursorPixels("West Cursor");
  size_t arrowFrames = 0;
  for (uint64_t n : dumps.Between(followFrames, stoppedFrames)) {
    const std::optional<platform::PngImage> frame = dumps.Read(n);
    if (!frame) continue;
    bool shows = true;
    for (int y = 0; y < tools::kCursorHeight && shows; ++y)
      for (int x = 0; x < tools::kCursorWidth && shows; ++x) {
        const uint8_t p = arrow[size_t(y * tools::kCursorWidth + x)];
        shows =
            p == 0 || frame->pixels[size_t(west.y + y) * frame->width + size_t(west.x + x)] == p;
      }
    arrowFrames += shows;
  }
  EXPECT_GT(arrowFrames, 0u);

  timeline.Detach();
  // Back through the menu: the next entry's objects lack the bag and show
  // the door open.
  const platform::SocketAddress client(platform::kLoopbackAddress,
                                       TheServerConnection.Transport()->LocalAddress().port);
  world_->ReturnToMenu(client);
  ASSERT_TRUE(Eventually([] { return TheGameFlow().InGameFlag.load() == 0; }, kWaitMs));
  // Enter on the screens until the list plays the character again.
  ASSERT_TRUE(testing_support::TypeEnterUntil([] { return TheGameFlow().InGameFlag.load() == 1; }));
  ASSERT_TRUE(Eventually(
      [] {
        return WorldReadyFlag.load() == 1 && Seen(tools::kDemoDoor.id) &&
               Seen(tools::kDemoSheep.id) && Seen(tools::kDemoStander.id);
      },
      kWaitMs));
  EXPECT_FALSE(Seen(tools::kDemoBag.id));
  EXPECT_EQ(TypeSeen(tools::kDemoDoor.id), 16);

  platform::PostMessage(platform::MainWindow(), platform::WM_CLOSE, 0, 0);
  EXPECT_EQ(WinMainResult(), 1);
}

}  // namespace
