// The whole client, headless under the manual clock, in the world of the
// stand-in server in-process on loopback: the frames it presents show
// "Level Up!" when the server sends a level, the player's own speech, the
// network icon once the server has stopped, and the lost connection's
// notice before the client closes with its exit message.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "client/loop/MaintenanceThread.h"
#include "client/loop/TimedMessageList.h"
#include "client/state/GameLoopState.h"
#include "core/LanguageText.h"
#include "core/ScopedLock.h"
#include "core/StatusIcons.h"
#include "core/TextFormat.h"
#include "input/MouseDevice.h"
#include "platform/time/Clock.h"
#include "platform/window/Window.h"
#include "server/GameWorld.h"
#include "tests/client/InProcessWorldFixture.h"
#include "world/VisualObjectList.h"
#include "world/WorldLock.h"

namespace {

using testing_support::LoginServer;

struct Area {
  int32_t left, top, right, bottom;
};
// Where the frame's parts show in a 640 x 480 frame: "Level Up!" about its
// centre line, the own speech above the figure, the newest timed message,
// the network icon.
constexpr Area kLevelUpArea{200, 195, 440, 236};
constexpr Area kSpeechArea{160, 150, 480, 214};
constexpr Area kMessageArea{8, 428, 440, 454};
constexpr Area kIconArea{585, 425, 640, 480};

// Pixels of the area that differ between two frames.
size_t Changed(const platform::PresentedFrame& a, const platform::PresentedFrame& b, Area area) {
  size_t n = 0;
  for (int32_t y = area.top; y < area.bottom; ++y)
    for (int32_t x = area.left; x < area.right; ++x) {
      const size_t at = size_t(y) * a.width + size_t(x);
      n += a.pixels[at] != b.pixels[at];
    }
  return n;
}

using GameFrameLoopbackTest = testing_support::InProcessWorldFixture;

TEST_F(GameFrameLoopbackTest, LevelSpeechNetworkIconAndTheLostConnectionShowInTheFrames) {
  // The new character's welcome page would cover the view.
  TheGameFlow().WelcomePagePending = 0;
  EnterTheWorld();
  MouseDevice::SetPosition(40, 40);  // the cursor off the parts looked at
  // The server's welcome notice after the entry shows in this frame and the
  // next ones compared with it.
  ASSERT_TRUE(Until([] { return MessageListed("Welcome to Morvane"); }));
  const std::optional<platform::PresentedFrame> plain = FrameAfter(3);
  ASSERT_TRUE(plain);

  // A level: "Level Up!" from the next frame on, without the network icon.
  // The one peer the server knows is the client.
  ASSERT_TRUE(Until([&] { return server_.Server().PeerCount() == 1; }));
  const platform::SocketAddress client = ClientPeer();
  ASSERT_TRUE(server_.Server().Peer(client)) << client.ToString();
  world_.GainExperience(client, 100);
  ASSERT_TRUE(Until([] { return TheGameFlow().levelUp.LevelUpFlag() == 1; }));
  const uint32_t levelAt = TheGameFlow().levelUp.LevelUpTime();
  std::optional<platform::PresentedFrame> frame = FrameAfter();
  ASSERT_TRUE(frame);
  EXPECT_GT(Changed(*plain, *frame, kLevelUpArea), 200u);
  EXPECT_EQ(Changed(*plain, *frame, kIconArea), 0u);
  EXPECT_EQ(Changed(*plain, *frame, kMessageArea), 0u);

  // The maintenance thread takes it away once more than 5000 ms have passed.
  ASSERT_TRUE(Until([&] { return platform::NowMs() - levelAt >= 5000; }));
  EXPECT_EQ(TheGameFlow().levelUp.LevelUpFlag(), 1);
  ASSERT_TRUE(Until([] { return TheGameFlow().levelUp.LevelUpFlag() == 0; }));
  EXPECT_LE(platform::NowMs() - levelAt, 5000u + 2 * MaintenanceLoop::kPassMs + kStepMs);
  frame = FrameAfter();
  ASSERT_TRUE(frame);
  EXPECT_EQ(Changed(*plain, *frame, kLevelUpArea), 0u);

  // The own speech over the figure.
  {
    const WorldLockGuard objects(TheVisualObjectList.worldLock, 0);
    TheVisualObjectList.Own.playerObject.overheadText = "Well met, traveller!";
    TheVisualObjectList.Own.playerObject.textTime = platform::NowMs();
  }
  frame = FrameAfter();
  ASSERT_TRUE(frame);
  EXPECT_GT(Changed(*plain, *frame, kSpeechArea), 200u);

  // The server gone: more than 1500 ms later the frames show the icon.
  server_.Server().Stop();
  const uint32_t stoppedAt = platform::NowMs();
  ASSERT_TRUE(Until([&] { return platform::NowMs() - stoppedAt > 1500; }));
  frame = FrameAfter();
  ASSERT_TRUE(frame);
  EXPECT_GT(Changed(*plain, *frame, kIconArea), 100u);

  // Two minutes without a word: the notice, then the close with the
  // formatted exit message.
  const std::string lost = TheLanguageText.GetText(98);
  // Most of the silence in long steps, its end in short ones.
  ASSERT_TRUE(Until([&] { return platform::NowMs() - stoppedAt >= 115000; }, 1000));
  EXPECT_FALSE(MessageListed(lost));
  ASSERT_TRUE(Until([&] { return MessageListed(lost); }));
  frame = FrameAfter();
  ASSERT_TRUE(frame);
  EXPECT_GT(Changed(*plain, *frame, kMessageArea), 200u);
  EXPECT_GT(Changed(*plain, *frame, kIconArea), 100u);
  ASSERT_TRUE(Until([&] { return Ended(); }));
  EXPECT_EQ(WinMainResult(), 1);
  const std::string exitMessage = FormatText(lost, "dd", {24, 0});
  bool told = false;
  for (const platform::RecordedMessageBox& box : platform::RecordedMessageBoxes())
    told = told || box.text == exitMessage;
  EXPECT_TRUE(told) << exitMessage;
}

}  // namespace
