#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "client/cases/DrawingThreadControl.h"
#include "client/cases/PacketDispatcher.h"
#include "client/state/GameLoopState.h"
#include "core/RegKeyHandler.h"
#include "core/StatusIcons.h"
#include "net/ClientPackets.h"
#include "net/PacketCodec.h"
#include "net/SendToServer.h"
#include "net/ServerConnection.h"
#include "platform/time/Clock.h"
#include "platform/window/Window.h"
#include "server/CharacterStore.h"
#include "server/GameWorld.h"
#include "server/ServerWorldFiles.h"
#include "tests/client/ClientFixture.h"
#include "tests/client/HandlerFixture.h"
#include "tests/server/ServerProgram.h"
#include "tests/support/ScreenKeys.h"
#include "tests/support/demo/DemoFiles.h"
#include "world/Player.h"
#include "world/VisualObjectList.h"

namespace server_world {
inline void PrintTo(const Place& p, std::ostream* out) {
  *out << "(" << p.world << ", " << p.x << ", " << p.y << ")";
}
}  // namespace server_world

namespace testing_support {

// The whole client, headless, against the stand-in server program
// (mrv-server --world) on the demo folder over loopback: the account of the
// login server made there, the client started, logged in and entered with
// the account's first character.
class WorldLoopbackFixture : public ClientFixture {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(ServerProgram::Path()))
      GTEST_SKIP() << "no " << ServerProgram::Path();
    WriteDemoGame();
    ASSERT_TRUE(testing_support::WriteDemoWorlds());
    ASSERT_TRUE(WriteDemoServerData());
    ASSERT_EQ(ServerProgram::Run({"--accounts", Accounts(), "--world", game_.Path(),
                                  "--add-account", LoginServer::kAccount},
                                 std::string(LoginServer::kPassword) + "\n"),
              0);
  }
  void TearDown() override {
    SetPacketDispatcher(nullptr);
    SetDrawingThreadControl(nullptr);
    ResetGameForTest();
  }

  std::string Accounts() const { return game_.HostPath("accounts"); }
  CharacterRecord Stored() {
    CharacterStore store(game_.HostPath("characters"));
    EXPECT_TRUE(store.Load());
    return store.Find(LoginServer::kAccount).value_or(CharacterRecord{});
  }

  // The server program on its own port, named in the client's settings.
  void StartServer(ServerProgram& program, const std::vector<std::string>& more = {}) {
    std::vector<std::string> arguments = {"--accounts", Accounts(), "--world", game_.Path()};
    arguments.insert(arguments.end(), more.begin(), more.end());
    ASSERT_TRUE(program.Start(arguments));
    RegKeyHandler key;
    ASSERT_TRUE(key.Open(RegKeyHandler::kCurrentUser, RegKeyHandler::kMainKey) ||
                key.Create(RegKeyHandler::kCurrentUser, RegKeyHandler::kMainKey));
    key.WriteProfileStringA("MRVServerIP2", "127.0.0.1:" + std::to_string(program.Port()));
    key.WriteProfileInt("MusicVolume", 10);
    key.Close();
  }
  // The client started and logged in (with the login server's account, or
  // another the server program has); Enter on the screens plays the
  // account's first character (26, then 13) and the server's answer enters
  // the world.
  void StartAndEnter(const char* account = LoginServer::kAccount,
                     const char* password = LoginServer::kPassword) {
    ResetWorldListForTest();
    platform::SetDialogScript(LoginServer::LogInScript(account, password));
    const std::string loggedIn = std::string("Logged in as ") + account + "\r\n";
    const size_t runs = LinesOf(loggedIn);
    StartWinMain("RunMorvane");
    ASSERT_TRUE(Eventually([&] { return LinesOf(loggedIn) > runs; }));
    // Set last of the entry, as it asks for the objects around.
    ASSERT_TRUE(TypeEnterUntil([] { return TheGameFlow().ObjectListRequestFlag.load() == 1; }));
    EXPECT_EQ(TheGameFlow().InGameFlag.load(), 1);
  }
  // The debugger output's lines that are the text.
  size_t LinesOf(const std::string& text) const {
    size_t n = 0;
    for (const std::string& t : debug_.Texts()) n += t == text;
    return n;
  }
  template <class Record>
  static void Send(const Record& record) {
    MVNPacket packet = BuildPacket(record);
    TheServerConnection.SendPacket(packet);
  }
  // Where the player stands, as the world model has it.
  static server_world::Place Own() {
    TheVisualObjectList.Lock(0);
    const server_world::Place at{static_cast<uint16_t>(ThePlayer.world),
                                 static_cast<uint16_t>(ThePlayer.x),
                                 static_cast<uint16_t>(ThePlayer.y)};
    TheVisualObjectList.Unlock(0);
    return at;
  }
  // What the statistics packet stores, read under Player::Lock as it is written.
  static int32_t Stat(int32_t Player::*field) {
    ThePlayer.Lock();
    const int32_t value = ThePlayer.*field;
    ThePlayer.Unlock();
    return value;
  }
  static bool Has(int32_t id) {
    TheVisualObjectList.Lock(0);
    const bool has = TheVisualObjectList.HasObject(id);
    TheVisualObjectList.Unlock(0);
    return has;
  }
  // The last step answered, its scroll started and no request for the
  // position (the game loop's after a slow answer) left unanswered.
  static bool Confirmed() {
    return TheGameFlow().step.MayMoveFlag() == 1 && PendingStep.active.load() == 0 &&
           TheGameFlow().scroll.ScrollFramesLeft() == 0 &&
           TheGameFlow().PositionRequestPending.load() == 0;
  }
  // One step as the maintenance thread sends it, once the last is confirmed;
  // false when no answer (at `to`, when given) comes.
  bool Step(uint16_t direction, std::optional<server_world::Place> to = std::nullopt) {
    if (!Eventually(Confirmed)) return false;
    // The server looks at a step only this long after the last one it answered.
    std::this_thread::sleep_until(lastAnswer_ + std::chrono::milliseconds(Movement::kStepMs + 10));
    TheGameFlow().step.SetLastStepTime(platform::NowMs());
    TheGameFlow().step.SetMayMoveFlag(0);
    SendToServer(client_packets::Step{direction});
    const bool answered = Eventually([&] { return Confirmed() && (!to || Own() == *to); });
    lastAnswer_ = std::chrono::steady_clock::now();
    return answered;
  }
  // A teleport's end: the objects of the new place asked for and listed.
  static bool Arrived(const server_world::Place& at) {
    return Eventually([&] {
      return Own() == at && TheGameFlow().TeleportPendingFlag.load() == 0 &&
             WorldReadyFlag.load() == 1;
    });
  }

  // The client's window closed, the client ended (telling the server), and
  // the server ended.
  void EndTheRun(ServerProgram& program) {
    platform::PostMessage(platform::MainWindow(), platform::WM_CLOSE, 0, 0);
    EXPECT_EQ(WinMainResult(), 1);
    EXPECT_TRUE(Eventually([&] { return program.Printed(" leaves: saved"); }));
    program.Stop();
    SetPacketDispatcher(nullptr);
    SetDrawingThreadControl(nullptr);
    Reset();
  }

  std::chrono::steady_clock::time_point lastAnswer_;
};

}  // namespace testing_support
