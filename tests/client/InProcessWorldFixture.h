#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "client/loop/TimedMessageList.h"
#include "client/screens/LoginScreens.h"
#include "client/state/GameLoopState.h"
#include "core/ScopedLock.h"
#include "core/StatusIcons.h"
#include "core/ThreadControl.h"
#include "net/ServerConnection.h"
#include "platform/sockets/SocketAddress.h"
#include "platform/time/Clock.h"
#include "platform/video/VideoPresenter.h"
#include "platform/window/Window.h"
#include "server/CharacterStore.h"
#include "server/GameWorld.h"
#include "server/PopulationFiles.h"
#include "server/ServerSocietyFiles.h"
#include "server/ServerWorldFiles.h"
#include "tests/client/GameStartFixture.h"
#include "tests/support/ProcessThreads.h"
#include "tests/support/ScreenKeys.h"
#include "tilemap/TileSet.h"
#include "tools/DemoWorld.h"
#include "tools/ServerDataWriters.h"

namespace testing_support {

// The whole client, headless under the manual clock, in the world of the
// stand-in server's game in-process on loopback (InProcessGame).
class InProcessWorldFixture : public GameStartFixture {
 protected:
  static constexpr uint32_t kStepMs = kClockStepMs;

  InProcessWorldFixture() { EXPECT_EQ(inProcessGame_.Failure(), ""); }
  ~InProcessWorldFixture() override {
    // A run the test left running: its threads end before the clock goes.
    // The quit routine waits on the clock, so it runs on a thread of its
    // own while the clock moves.
    server_.Server().Stop();
    if (winMain_.valid() && !Ended()) {
      std::thread quit([] { TheThreadControl.Quit(); });
      (void)Until([&] { return Ended(); });
      quit.join();
    }
  }

  bool Ended() { return winMain_.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }
  // The clock moved on, every thread let run, until `done` (RunClockUntil).
  bool Until(const std::function<bool()>& done, uint32_t stepMs = kStepMs, uint32_t paceUs = 200) {
    return RunClockUntil(clock_.clock(), done, stepMs, paceUs);
  }
  // The clock moved on by at least `ms` (and every thread let run).
  bool Pass(uint32_t ms) {
    const uint32_t from = platform::NowMs();
    return Until([&] { return platform::NowMs() - from >= ms; });
  }
  // The frame presented once `count` more have been since the call.
  std::optional<platform::PresentedFrame> FrameAfter(uint64_t count = 2) {
    const std::shared_ptr<platform::VideoPresenter> presenter = Presenter();
    if (!presenter) return std::nullopt;
    const uint64_t from = presenter->FrameCount();
    if (!Until([&] { return presenter->FrameCount() >= from + count; })) return std::nullopt;
    return presenter->LastFrame();
  }

  // The demo game written and the world entered (EnterDemoWorld).
  void EnterTheWorld(uint32_t choose = 13) {
    WriteDemoGame();
    std::string failure;
    ASSERT_TRUE(EnterDemoWorld(server_, clock_.clock(), winMain_, choose, &failure)) << failure;
  }
  // The client's window closed: the quit routine ends the client.
  void CloseTheClient() {
    platform::PostMessage(platform::MainWindow(), platform::WM_CLOSE, 0, 0);
    ASSERT_TRUE(Until([&] { return Ended(); }));
    EXPECT_EQ(WinMainResult(), 1);
  }
  // Whether a timed message reads `text` (its wrapped line keeps the space
  // after the last word).
  static bool MessageListed(const std::string& text) {
    const ScopedLock<TimedMessageList> list(TheTimedMessageList);
    CursorList<TimedMessage>& entries = TheTimedMessageList.Entries();
    entries.First();
    while (entries.Next()) {
      const TextLines& lines = entries.Current()->lines;
      if (lines.GetLineCount() == 1 && std::string(lines.GetLine(0)).rfind(text, 0) == 0)
        return true;
    }
    return false;
  }
  // The client as the server knows it.
  static platform::SocketAddress ClientPeer() {
    return platform::SocketAddress(platform::kLoopbackAddress,
                                   TheServerConnection.Transport()->LocalAddress().port);
  }

  platform::ScopedManualClock clock_{100000};
  InProcessGame inProcessGame_{server_.Server(), game_.HostPath("characters")};
  const DemoServerData& data_ = inProcessGame_.Data();
  const server_world::World& demo_ = data_.world;
  CharacterStore& characters_ = inProcessGame_.Characters();
  GameWorld& world_ = inProcessGame_.World();
};

}  // namespace testing_support
