// The whole client, headless, with its own threads against the stand-in
// server program over loopback: the maintenance thread walks by the held
// arrow key, the drawing thread scrolls, the game clock asks for the time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "client/loop/DrawingThread.h"
#include "client/loop/TimedMessageList.h"
#include "client/state/GameLoopState.h"
#include "core/StatusIcons.h"
#include "graphics/DirectDrawDisplay.h"
#include "platform/input/InputTypes.h"
#include "platform/input/headless/HeadlessInput.h"
#include "platform/time/Clock.h"
#include "platform/video/VideoDevice.h"
#include "platform/video/VideoPresenter.h"
#include "server/CharacterStore.h"
#include "tests/client/ClientTimeline.h"
#include "tests/client/FrameDumps.h"
#include "tests/client/WorldLoopbackFixture.h"
#include "tests/support/ConstantTileRandom.h"
#include "tests/support/ScopedEnv.h"
#include "tilemap/TileSet.h"
#include "tools/DemoWorld.h"
#include "world/GameClock.h"
#include "world/GameViewState.h"
#include "world/VisualObjectList.h"
#include "world/WorldLock.h"

namespace {

using server_world::Place;
using testing_support::ClientTimeline;
using testing_support::Eventually;
using testing_support::FrameArea;
using testing_support::ServerProgram;

constexpr uint8_t kFacingDown = 2;
constexpr uint16_t kStreetRow = 1606;
constexpr int kWalkWaitMs = 60000;
constexpr uint32_t kHeldMs = 2000;
// A step's scroll takes 4 frames, and the frame timer pulses 59 ms apart at
// the least, so 2 s move the figure once and at most 9 times more.
constexpr size_t kMostMovesHeld = 10;
constexpr int32_t kScrollPixels = 8;
// The view below the welcome page, and the own figure amid it.
constexpr FrameArea kLowerView{24, 200, 600, 470};
constexpr FrameArea kFigure{272, 176, 368, 296};
// The corner where a frame shows the network icon once the server has been
// silent a while (a slow machine's server may be).
constexpr FrameArea kNetworkIcon{DrawingThread::kNetworkIconX, DrawingThread::kNetworkIconY, 640,
                                 480};

class KeyboardWalkLoopback : public testing_support::WorldLoopbackFixture {
 protected:
  void TearDown() override {
    TheServerConnection.SetSendWatch(nullptr);
    TheTileSet.SetRandom(nullptr);
    platform::HeadlessInput::Instance().Reset();
    // The steps turned the view: it faces down again, as at a start.
    TheVisualObjectList.Own.playerWalkFacing = kFacingDown;
    WorldLoopbackFixture::TearDown();
  }

  // The types of the packets the server handled, from its `from`-th line on.
  static std::vector<int> TypesSince(ServerProgram& program, size_t from) {
    static const std::regex kArrived(": type (\\d+), \\d+ bytes");
    std::vector<int> types;
    const std::vector<std::string> lines = program.Lines();
    std::smatch m;
    for (size_t n = from; n < lines.size(); ++n)
      if (std::regex_search(lines[n], m, kArrived)) types.push_back(std::stoi(m[1]));
    return types;
  }
  static std::map<int, int> Counted(const std::vector<int>& types) {
    std::map<int, int> counts;
    for (int t : types) ++counts[t];
    return counts;
  }
  // No step unanswered nor a scroll under way.
  static bool Settled() {
    return TheGameFlow().step.MayMoveFlag() == 1 && PendingStep.active.load() == 0 &&
           TheGameFlow().scroll.ScrollFramesLeft() == 0;
  }
  static int32_t Word(const std::vector<uint8_t>& payload, size_t at) {
    return payload.size() < at + 2 ? -1 : payload[at] << 8 | payload[at + 1];
  }

  // What the client sent and was answered while the key was held, checked
  // step by step: it sent no step but east, none ahead of the answers (9),
  // and the player stood where each answer put it. A step goes once an
  // answer has come; when one is late the client asks for its position, and
  // the answer to that lets a step go too, so that a late answer may still
  // be on its way then: the steps never outnumber the answers by more than
  // the first. The steps sent, the answers that moved the figure (a step
  // the server finds too soon is answered where the figure stands), and the
  // positions the answers gave.
  struct Walk {
    size_t steps = 0;
    size_t moves = 0;
    std::vector<int32_t> answeredX;
  };
  static Walk CheckWalk(const std::vector<ClientTimeline::Entry>& entries, int32_t fromX) {
    Walk walk;
    size_t answers = 0;
    // What went and came since the last step, for the failure's message.
    std::string since;
    for (const ClientTimeline::Entry& e : entries) {
      if (e.sent) {
        if (e.type >= client_packets::Step::kFirstType &&
            e.type <= client_packets::Step::kLastType) {
          EXPECT_EQ(e.type, 3) << "a step but east";
          EXPECT_LE(walk.steps, answers)
              << "step " << walk.steps + 1 << " ahead of the answers; since the last:" << since;
          since.clear();
          ++walk.steps;
        } else {
          since += " sent " + std::to_string(e.type);
          // The position asked after a late answer, the objects' and the
          // time's requests, the keep-alive's answer, the dress of a
          // character that came into view.
          EXPECT_TRUE(e.type == 9 || e.type == 46 || e.type == 45 || e.type == 60 || e.type == 10 ||
                      e.type == 68)
              << "sent type " << e.type;
        }
        continue;
      }
      since += " got " + std::to_string(e.type) + " at x " + std::to_string(e.ownX);
      if (e.type != 9) continue;
      ++answers;
      const int32_t x = Word(e.payload, 2), y = Word(e.payload, 4);
      EXPECT_EQ(y, kStreetRow);
      EXPECT_EQ(e.ownX, x) << "after the answer to step " << walk.steps;
      EXPECT_EQ(e.ownY, y);
      walk.moves += x != (walk.answeredX.empty() ? fromX : walk.answeredX.back());
      walk.answeredX.push_back(x);
    }
    return walk;
  }

  // The last frame presented once `after` was, read from the display.
  static std::optional<platform::PresentedFrame> FrameAfter(uint64_t after) {
    std::optional<platform::PresentedFrame> frame;
    const auto presenter = TheDisplay->Device()->SharedPresenter();
    Eventually([&] {
      frame = presenter->LastFrame();
      return frame && frame->number > after;
    });
    return frame;
  }
  static uint64_t FrameNumber() {
    const auto frame = TheDisplay->Device()->SharedPresenter()->LastFrame();
    return frame ? frame->number : 0;
  }
};

TEST_F(KeyboardWalkLoopback, RightHeldWalksTheStreetToItsWallAndTheHourTurnAsksForTheTime) {
  // Every frame the display presents, as PNG in a folder of the game's.
  const testing_support::FrameDumps dumps(game_.HostPath("frames"));
  std::filesystem::create_directories(dumps.Folder());
  testing_support::ScopedEnv env;
  env.Set("MRV_FRAME_DUMP_DIR", dumps.Folder().c_str());
  env.Set("MRV_FRAME_DUMP_EVERY", "1");

  // Each cell drawn alike whenever it is drawn, so that views built by
  // different ways compare.
  testing_support::ConstantTileRandom random;
  TheTileSet.SetRandom(&random);

  ServerProgram program;
  StartServer(program);
  StartAndEnter();
  const Place start{0, static_cast<uint16_t>(tools::kDemoStarts[0].x), kStreetRow};
  ASSERT_TRUE(Eventually([&] { return WorldReadyFlag.load() == 1 && Own() == start; }));
  // The server saw the list asked for, one entry and the request for its
  // objects (logged once handled: waited for).
  std::map<int, int> entry;
  EXPECT_TRUE(Eventually([&] {
    entry = Counted(TypesSince(program, 0));
    return entry[26] >= 1 && entry[13] >= 1 && entry[46] >= 1;
  }));
  EXPECT_EQ(entry[13], 1);
  ASSERT_TRUE(Eventually(Settled));
  ClientTimeline& timeline = ClientTimeline::Instance();
  timeline.Attach();

  // Held 2 s: the steps of that time, each after the last one's answer.
  const size_t held = program.Lines().size();
  platform::HeadlessInput& input = platform::HeadlessInput::Instance();
  const size_t heldEntries = timeline.Size();
  const uint64_t heldFrames = dumps.Last();
  const uint32_t pressed = platform::NowMs();
  input.SetKey(platform::dik::kRight, true);
  EXPECT_TRUE(Eventually([&] { return platform::HasElapsed(platform::NowMs(), pressed, kHeldMs); },
                         kWalkWaitMs));
  input.SetKey(platform::dik::kRight, false);
  ASSERT_TRUE(Eventually(Settled));
  const Walk first = CheckWalk(timeline.Since(heldEntries), start.x);
  EXPECT_GE(first.moves, 1u);
  EXPECT_LE(first.moves, kMostMovesHeld);
  EXPECT_GE(first.steps, first.moves);
  ASSERT_FALSE(first.answeredX.empty());
  EXPECT_EQ(first.answeredX.back(), start.x + int32_t(first.moves));
  EXPECT_EQ(Own().x, start.x + first.moves);

  // Its frames scroll the view 8 pixels each, 4 frames a move (one may
  // change more than the scroll: the day's light, a creature's step).
  size_t scrollFrames = 0;
  std::optional<platform::PngImage> before = dumps.Read(heldFrames);
  for (uint64_t n : dumps.Between(heldFrames, dumps.Last())) {
    std::optional<platform::PngImage> frame = dumps.Read(n);
    ASSERT_TRUE(frame) << "frame " << n;
    if (before &&
        testing_support::ShiftedMatch(*before, *frame, kLowerView, kFigure, kScrollPixels) > 0.9 &&
        testing_support::ShiftedMatch(*before, *frame, kLowerView, kFigure, 0) < 0.8)
      ++scrollFrames;
    before = std::move(frame);
  }
  EXPECT_LE(scrollFrames, 4 * first.moves);
  EXPECT_GE(scrollFrames + 1, 4 * first.moves);

  // Held on until the figure stands at the wall's foot and the next try is in.
  const Place wall{0, static_cast<uint16_t>(tools::kDemoStreetWallX - 1), kStreetRow};
  const size_t onEntries = timeline.Size();
  const int32_t onFrom = Own().x;
  input.SetKey(platform::dik::kRight, true);
  EXPECT_TRUE(Eventually([&] { return Own() == wall; }, kWalkWaitMs));
  const size_t atWall = program.Lines().size();
  EXPECT_TRUE(Eventually([&] { return Counted(TypesSince(program, atWall)).count(3) != 0; }));
  input.SetKey(platform::dik::kRight, false);
  ASSERT_TRUE(Eventually(Settled));
  EXPECT_EQ(Own(), wall);
  const Walk on = CheckWalk(timeline.Since(onEntries), onFrom);
  EXPECT_EQ(on.moves, size_t(wall.x - onFrom));
  EXPECT_GT(on.steps, on.moves);
  ASSERT_GE(on.answeredX.size(), 2u);
  // The try at the wall is answered where the figure stands.
  EXPECT_EQ(on.answeredX.back(), wall.x);
  EXPECT_EQ(on.answeredX[on.answeredX.size() - 2], wall.x);

  // The key sent only steps east (the wall's among them). Besides: the
  // entry's pending request for the objects went with the first 16, a step
  // answered late may have been asked after, the clock asks for the time
  // whenever the game's hour turns, the town's character is asked for its
  // dress once it is in view, and a second the server kept silent (a slow
  // machine's) is answered with a keep-alive.
  std::map<int, int> walk = Counted(TypesSince(program, held));
  EXPECT_GE(walk[3], wall.x - start.x + 1);
  EXPECT_LE(walk[46], 1);
  for (const auto& [type, count] : walk)
    EXPECT_TRUE(type == 3 || type == 9 || type == 46 || type == 45 || type == 60 || type == 68 ||
                type == 10)
        << "type " << type << " x " << count;

  // The view the steps scrolled to is the one a teleport there builds
  // afresh, but for the figure and the network icon's corner. The server's
  // welcome goes first: it would be drawn in one and may have run out by
  // the other on a slow machine.
  TheTimedMessageList.Clear();
  // The second frame after: the first may have been begun before.
  const std::optional<platform::PresentedFrame> walked = FrameAfter(FrameNumber() + 1);
  ASSERT_TRUE(walked);
  {
    const TileSetLockGuard tiles(TheTileSet, 0);
    const WorldLockGuard world(TheVisualObjectList.worldLock, 0);
    TheTileSet.Teleport(wall.x, wall.y, wall.world, 0);
  }
  uint64_t swapped = 0;
  {
    const TileSetLockGuard tiles(TheTileSet, 0);
    TheTileSet.SwapViewSurfaces();
    swapped = FrameNumber();
  }
  // The second frame after: the first may have been drawn before the swap.
  const std::optional<platform::PresentedFrame> fresh = FrameAfter(swapped + 1);
  ASSERT_TRUE(fresh);
  size_t differ = 0;
  FrameArea where{640, 480, 0, 0};
  for (int32_t y = 0; y < 480; ++y)
    for (int32_t x = 0; x < 640; ++x) {
      const size_t at = size_t(y) * 640 + size_t(x);
      if (kFigure.Holds(x, y) || kNetworkIcon.Holds(x, y) ||
          walked->pixels[at] == fresh->pixels[at])
        continue;
      ++differ;
      where = {std::min(where.left, x), std::min(where.top, y), std::max(where.right, x + 1),
               std::max(where.bottom, y + 1)};
    }
  EXPECT_EQ(differ, 0u) << "frames " << walked->number << " and " << fresh->number << ", within ("
                        << where.left << ", " << where.top << ") to (" << where.right << ", "
                        << where.bottom << ")";

  // The hour turns: 45 and 60 go out.
  const size_t beforeHour = program.Lines().size();
  const int32_t hour = TheGameClock.hour.load();
  EXPECT_TRUE(Eventually([&] {
    // Set again should the clock's tick have written over it.
    if (TheGameClock.hour.load() == hour && TheGameClock.minute.load() < 59)
      TheGameClock.minute = 59;
    const std::map<int, int> t = Counted(TypesSince(program, beforeHour));
    return t.count(45) != 0 && t.count(60) != 0;
  }));

  timeline.Detach();
  EndTheRun(program);
  const CharacterRecord saved = Stored();
  EXPECT_EQ((Place{static_cast<uint16_t>(saved.world), static_cast<uint16_t>(saved.x),
                   static_cast<uint16_t>(saved.y)}),
            wall);
}

}  // namespace
