// The whole client, headless, with its own threads against the stand-in
// server program over loopback: the maintenance thread walks by the held
// arrow key, the drawing thread scrolls, the game clock asks for the time.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "client/DrawingThread.h"
#include "client/GameState.h"
#include "core/StatusIcons.h"
#include "platform/input/InputTypes.h"
#include "platform/input/headless/HeadlessInput.h"
#include "server/CharacterStore.h"
#include "tests/client/WorldLoopbackFixture.h"
#include "tools/DemoWorld.h"
#include "world/GameClock.h"
#include "world/GameViewState.h"
#include "world/VisualObjectList.h"

namespace {

using server_world::Place;
using testing_support::Eventually;
using testing_support::ServerProgram;

constexpr uint8_t kFacingDown = 2;
constexpr uint16_t kStreetRow = 1606;
constexpr int kWalkWaitMs = 60000;

class KeyboardWalkLoopback : public testing_support::WorldLoopbackFixture {
 protected:
  void SetUp() override {
    // The game's drawing thread is made once a process: one that ran and
    // ended with an earlier start in this process never draws again.
    if (GameDrawingThread().IsCreated())
      GTEST_SKIP() << "the game's drawing thread ran in this process already";
    WorldLoopbackFixture::SetUp();
  }
  void TearDown() override {
    platform::HeadlessInput::Instance().Reset();
    // The steps turned the view: it faces down again, as at a start.
    TheVisualObjectList.playerWalkFacing = kFacingDown;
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
    return MayMoveFlag.load() == 1 && PendingStep.active.load() == 0 &&
           ScrollFramesLeft.load() == 0;
  }
};

TEST_F(KeyboardWalkLoopback, RightHeldWalksTheStreetToItsWallAndTheHourTurnAsksForTheTime) {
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

  // Held until the figure stands at the wall's foot and the next try is in.
  const size_t held = program.Lines().size();
  platform::HeadlessInput& input = platform::HeadlessInput::Instance();
  const Place wall{0, static_cast<uint16_t>(tools::kDemoStreetWallX - 1), kStreetRow};
  input.SetKey(platform::dik::kRight, true);
  EXPECT_TRUE(Eventually([&] { return Own() == wall; }, kWalkWaitMs));
  const size_t atWall = program.Lines().size();
  EXPECT_TRUE(Eventually([&] { return Counted(TypesSince(program, atWall)).count(3) != 0; }));
  input.SetKey(platform::dik::kRight, false);
  ASSERT_TRUE(Eventually(Settled));
  EXPECT_EQ(Own(), wall);

  // The key sent only steps east (the wall's among them). Besides: the
  // entry's pending request for the objects went with the first 16, a step
  // answered late may have been asked after, and the clock asks for the
  // time whenever the game's hour turns.
  std::map<int, int> walk = Counted(TypesSince(program, held));
  EXPECT_GE(walk[3], wall.x - start.x + 1);
  EXPECT_LE(walk[46], 1);
  for (const auto& [type, count] : walk)
    EXPECT_TRUE(type == 3 || type == 9 || type == 46 || type == 45 || type == 60)
        << "type " << type << " x " << count;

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

  EndTheRun(program);
  const CharacterRecord saved = Stored();
  EXPECT_EQ((Place{static_cast<uint16_t>(saved.world), static_cast<uint16_t>(saved.x),
                   static_cast<uint16_t>(saved.y)}),
            wall);
}

}  // namespace
