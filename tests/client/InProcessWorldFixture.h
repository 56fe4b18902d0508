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

#include "client/GameState.h"
#include "client/LoginScreens.h"
#include "client/TimedMessageList.h"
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
#include "tests/client/ScreenKeys.h"
#include "tests/support/ProcessThreads.h"
#include "tilemap/TileSet.h"
#include "tools/DemoWorld.h"
#include "tools/ServerDataWriters.h"

namespace testing_support {

// The whole client, headless under the manual clock, in the world of the
// stand-in server's game in-process on loopback: the demo's game as the
// server program reads it from the game folder (its merchant, trainer,
// creatures, standing objects and spells), where the login server's account
// holds a new character of the demo start, "Tester"; a test may add more
// before it enters. The world's ticks never run, so its creatures stand at
// their homes; without the maps' terrain nothing blocks or hurts.
class InProcessWorldFixture : public GameStartFixture {
 protected:
  static constexpr uint32_t kStepMs = 10;
  static constexpr uint32_t kBusyHoldMs = 200;

  InProcessWorldFixture() {
    EXPECT_TRUE(characters_.Add(
        GameWorld::StartCharacter(demo_, LoginServer::kAccount, LoginServer::kAccount)));
    world_.Install();
  }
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
  // The clock moved on in steps, each once every thread waits, until `done`;
  // each step also lets `paceUs` of real time pass, for the work that waits
  // on no clock (the server's password check, datagrams on their way).
  // A step also waits while another thread runs: one that waits on a lock
  // held by a thread at work (the game loop on the drawing thread's box
  // lock) is no sleeper, and a clock moved on under it would turn its
  // clicks into holds and its mouse events stale. A thread that runs on
  // and on holds no step longer than kBusyHoldMs.
  bool Until(const std::function<bool()>& done, uint32_t stepMs = kStepMs, uint32_t paceUs = 200) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    auto busySince = std::chrono::steady_clock::time_point::max();
    while (!done()) {
      const auto now = std::chrono::steady_clock::now();
      if (now > until) return false;
      if (!clock_->AllSleepersParked()) {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        continue;
      }
      if (OtherThreadRunnable()) {
        busySince = std::min(busySince, now);
        if (now - busySince < std::chrono::milliseconds(kBusyHoldMs)) {
          std::this_thread::sleep_for(std::chrono::microseconds(100));
          continue;
        }
      }
      busySince = std::chrono::steady_clock::time_point::max();
      clock_->Advance(stepMs);
      std::this_thread::sleep_for(std::chrono::microseconds(paceUs));
    }
    return true;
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

  // The demo game and its worlds written, the server started, the client
  // started and logged in; on the character list `choose` is typed (Enter:
  // the first character), Enter before it whenever the screens took the last
  // key, until the server's list of the objects around puts the world on
  // screen, the view has faded in and the server has answered the position
  // request.
  void EnterTheWorld(uint32_t choose = 13) {
    WriteDemoGame();
    ASSERT_TRUE(tools::WriteDemoWorlds());
    ASSERT_TRUE(server_.Start());
    platform::SetDialogScript(LoginServer::LogInScript());
    StartWinMain("RunMorvane");
    auto typed = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    ASSERT_TRUE(Until(
        [&] {
          TypeWhenTaken(typed, ScreenMode.load() == kScreenList ? choose : 13);
          return WorldReadyFlag.load() == 1;
        },
        kStepMs, 2000));
    ASSERT_TRUE(Until([] { return TheTileSet.Fading.load() == 0 && MayMoveFlag.load() == 1; }));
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

  // The demo's server data, written into the game folder by the tools'
  // writers and read back as the server program reads it at its start.
  struct DemoData {
    server_world::World world;
    server_world::Ground ground;
    server_world::Population population;
    server_world::Society society;
  };
  static DemoData ReadDemoData() {
    DemoData data;
    for (const tools::ServerDataWriter& writer : tools::ServerDataWriters())
      EXPECT_TRUE(writer.write()) << writer.what;
    EXPECT_TRUE(server_world::WriteGround(tools::DemoGround()));
    std::string error;
    std::optional<server_world::World> world = server_world::ReadWorld(&error);
    std::optional<server_world::Ground> ground =
        world ? server_world::ReadGround(&error) : std::nullopt;
    std::optional<server_world::Population> population =
        ground ? server_world::ReadPopulation(*world, &error) : std::nullopt;
    std::optional<server_world::Society> society =
        population ? server_world::ReadSociety(*world, &error) : std::nullopt;
    if (!society) {
      ADD_FAILURE() << "the demo's server data: " << error;
      return data;
    }
    return {std::move(*world), std::move(*ground), std::move(*population), std::move(*society)};
  }

  platform::ScopedManualClock clock_{100000};
  const DemoData data_ = ReadDemoData();
  const server_world::World& demo_ = data_.world;
  CharacterStore characters_{game_.HostPath("characters")};
  GameWorld world_{server_.Server(), characters_,  demo_, 12 * 3600, data_.ground, {}, 1,
                   data_.population, data_.society};
};

}  // namespace testing_support
