#pragma once

// The whole client, headless under the manual clock, entered into the world
// of the stand-in server's game in-process on loopback: what the box scenes
// of the tests and the dispatcher's fuzz target both start from. No test
// framework here: each step says whether it worked, and why not.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "client/screens/LoginScreens.h"
#include "client/start/InitGame.h"
#include "client/start/WinMain.h"
#include "client/state/GameLoopState.h"
#include "core/StatusIcons.h"
#include "platform/dialog/DialogScript.h"
#include "platform/files/GameFiles.h"
#include "platform/time/Clock.h"
#include "server/CharacterStore.h"
#include "server/GameWorld.h"
#include "server/PopulationFiles.h"
#include "server/ServerSocietyFiles.h"
#include "server/ServerWorldFiles.h"
#include "tests/support/LoginServer.h"
#include "tests/support/ProcessThreads.h"
#include "tests/support/ScreenKeys.h"
#include "tests/support/demo/DemoClientGame.h"
#include "tilemap/TileSet.h"
#include "tools/DemoArt.h"
#include "tools/DemoSounds.h"
#include "tools/DemoWorld.h"
#include "tools/ServerDataWriters.h"
#include "tools/SoundPackWriter.h"

namespace testing_support {

// WinMain on a thread of its own, which becomes the main thread.
inline std::future<int> StartWinMainThread(const std::string& commandLine) {
  return std::async(std::launch::async,
                    [commandLine] { return WinMain(nullptr, nullptr, commandLine, 1); });
}

// The demo's server data, written into the game folder by the tools'
// writers and read back as the server program reads it at its start;
// nullopt with the reason when it can't.
struct DemoServerData {
  server_world::World world;
  server_world::Ground ground;
  server_world::Population population;
  server_world::Society society;
};

inline std::optional<DemoServerData> ReadDemoServerData(std::string* error) {
  for (const tools::ServerDataWriter& writer : tools::ServerDataWriters())
    if (!writer.write()) {
      *error = std::string("cannot write ") + writer.what;
      return std::nullopt;
    }
  if (!server_world::WriteGround(tools::DemoGround())) {
    *error = "cannot write the ground";
    return std::nullopt;
  }
  std::optional<server_world::World> world = server_world::ReadWorld(error);
  std::optional<server_world::Ground> ground =
      world ? server_world::ReadGround(error) : std::nullopt;
  std::optional<server_world::Population> population =
      ground ? server_world::ReadPopulation(*world, error) : std::nullopt;
  std::optional<server_world::Society> society =
      population ? server_world::ReadSociety(*world, error) : std::nullopt;
  if (!society) return std::nullopt;
  return DemoServerData{std::move(*world), std::move(*ground), std::move(*population),
                        std::move(*society)};
}

// The demo's game (its merchant, trainer, creatures, standing objects and
// spells) on the login server, where the login server's account holds a new
// character of the demo start, "Tester"; more may be added before the entry.
// The world's ticks never run, so its creatures stand at their homes;
// without the maps' terrain nothing blocks or hurts.
class InProcessGame {
 public:
  InProcessGame(GameServer& server, const std::string& charactersPath)
      : data_(Read(&failure_)),
        characters_(charactersPath),
        world_(server, characters_, data_.world, 12 * 3600, data_.ground, {}, 1, data_.population,
               data_.society) {
    if (failure_.empty() &&
        !characters_.Add(
            GameWorld::StartCharacter(data_.world, LoginServer::kAccount, LoginServer::kAccount),
            &failure_) &&
        failure_.empty())
      failure_ = "the account's character is refused";
    world_.Install();
  }

  // Empty when the game stands as said; else what went wrong.
  const std::string& Failure() const { return failure_; }
  const DemoServerData& Data() const { return data_; }
  CharacterStore& Characters() { return characters_; }
  GameWorld& World() { return world_; }

 private:
  static DemoServerData Read(std::string* failure) {
    std::string error;
    std::optional<DemoServerData> data = ReadDemoServerData(&error);
    if (data) return std::move(*data);
    *failure = "the demo's server data: " + error;
    return {};
  }

  std::string failure_;
  const DemoServerData data_;
  CharacterStore characters_;
  GameWorld world_;
};

// The clock moved on in steps, each once every thread waits, until `done`;
// each step also lets `paceUs` of real time pass, for the work that waits
// on no clock (the server's password check, datagrams on their way).
// A step also waits while another thread runs: one that waits on a lock
// held by a thread at work (the game loop on the drawing thread's box
// lock) is no sleeper, and a clock moved on under it would turn its
// clicks into holds and its mouse events stale. A thread that runs on
// and on holds no step longer than kBusyHoldMs. False after a minute of
// real time without `done`.
inline constexpr uint32_t kClockStepMs = 10;
inline constexpr uint32_t kBusyHoldMs = 200;
inline bool RunClockUntil(platform::ManualClock& clock, const std::function<bool()>& done,
                          uint32_t stepMs = kClockStepMs, uint32_t paceUs = 200) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  auto busySince = std::chrono::steady_clock::time_point::max();
  while (!done()) {
    const auto now = std::chrono::steady_clock::now();
    if (now > until) return false;
    if (!clock.AllSleepersParked()) {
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
    clock.Advance(stepMs);
    std::this_thread::sleep_for(std::chrono::microseconds(paceUs));
  }
  return true;
}

// With the demo game written: the demo's worlds written, the server
// started, the client started (into `winMain`) and logged in; on the
// character list `choose` is typed (Enter: the first character), Enter
// before it whenever the screens took the last key, until the server's list
// of the objects around puts the world on screen, the view has faded in and
// the server has answered the position request. False with the step that
// failed.
inline bool EnterDemoWorld(LoginServer& server, platform::ManualClock& clock,
                           std::future<int>& winMain, uint32_t choose, std::string* failure) {
  if (!tools::WriteDemoWorlds()) {
    *failure = "cannot write the demo's worlds";
    return false;
  }
  if (!server.Start()) {
    *failure = "the login server does not start";
    return false;
  }
  platform::SetDialogScript(LoginServer::LogInScript());
  winMain = StartWinMainThread("RunMorvane");
  auto typed = std::chrono::steady_clock::now() - std::chrono::seconds(1);
  if (!RunClockUntil(
          clock,
          [&] {
            TypeWhenTaken(typed, TheGameFlow().ScreenMode.load() == kScreenList ? choose : 13);
            return WorldReadyFlag.load() == 1;
          },
          kClockStepMs, 2000)) {
    *failure = "the world was not entered";
    return false;
  }
  if (!RunClockUntil(clock, [] {
        return TheTileSet.Fade.Fading.load() == 0 && TheGameFlow().step.MayMoveFlag() == 1;
      })) {
    *failure = "the view did not fade in, or the position was not answered";
    return false;
  }
  return true;
}

}  // namespace testing_support
