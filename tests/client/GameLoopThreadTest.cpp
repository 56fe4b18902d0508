// The maintenance thread as it runs: the login screens, the game loop, and
// the way back to the menu and into the world again.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "client/cases/PacketDispatcher.h"
#include "client/loop/DrawingThread.h"
#include "client/loop/MaintenanceThread.h"
#include "client/loop/NetworkReceive.h"
#include "client/screens/LoginScreens.h"
#include "net/GamePackets.h"
#include "net/LoginPackets.h"
#include "net/PacketCodec.h"
#include "platform/time/Clock.h"
#include "platform/window/Window.h"
#include "tests/client/GameLoopFixture.h"
#include "tests/client/SteppedDrawingThread.h"
#include "tests/support/Eventually.h"
#include "tilemap/TileSet.h"

namespace {

using testing_support::Eventually;

// The server's packets as the transport hands them over, in login delivery
// to the login queue.
void Deliver(MVNPacket packet) {
  packet.Seal();
  const uint8_t* bytes = nullptr;
  int32_t size = 0;
  packet.GetBuffer(&bytes, &size);
  OnNetworkReceive(platform::SocketAddress(), bytes, size);
}
void DeliverList(std::vector<login_packets::CharacterEntry> characters) {
  login_packets::CharacterList list;
  list.characters = std::move(characters);
  Deliver(BuildPacket(list));
}

class ScreensWindowTest : public testing_support::GameLoopFixture {
 protected:
  ScreensWindowTest() {
    platform::ResetWindowsForTest();
    platform::RegisterWindowClass("ScreensWindowTest", &platform::DefWindowProc);
    (void)platform::CreateWindow("ScreensWindowTest", "", 0, 0, 0, 0);
    TheServerConnection.SetDeliveryMode(ServerConnection::kDeliverToLogin);
  }
  ~ScreensWindowTest() override {
    std::unique_ptr<MVNPacket> p;
    while (TheServerConnection.PopPacket(p)) p.reset();
    platform::ResetWindowsForTest();
  }
  static bool ClosePosted() {
    platform::WindowMessage m;
    while (platform::PeekMessage(m, true))
      if (m.message == platform::WM_CLOSE) return true;
    return false;
  }
};

// The whole thread under the manual clock, the drawing thread's frame timer
// in the test's hand.
class GameLoopThreadTest : public ScreensWindowTest {
 protected:
  GameLoopThreadTest() { SetDrawingThreadControl(&runner_); }
  ~GameLoopThreadTest() override {
    Quit();
    SetDrawingThreadControl(nullptr);
  }

  void Quit() {
    if (QuitFlag.load() == 0) {
      auto quit = std::async(std::launch::async, [] { TheThreadControl.Quit(); });
      EXPECT_TRUE(clock_->AdvanceUntil(
          [&] { return quit.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 15));
    }
    EXPECT_TRUE(maintenance_.Join(10000));
    EXPECT_TRUE(runner_.Join(10000));
  }
  size_t SentOf(uint16_t type) {
    const auto sent = Sent();
    return static_cast<size_t>(std::count_if(sent.begin(), sent.end(), [&](const auto& p) {
      return p.size() >= 2 && (p[0] << 8 | p[1]) == type;
    }));
  }
  bool AdvanceUntil(const std::function<bool()>& done) {
    return clock_->AdvanceUntil(done, MaintenanceLoop::kPassMs);
  }
  // The player presses Enter on every screen until `done`: past the splash,
  // the title and the menu to the list, and the list's first character.
  bool EnterUntil(const std::function<bool()>& done) {
    return AdvanceUntil([&] {
      if (LastKey.load() == 0) LastKey = 13;
      return done();
    });
  }
  static bool HasObject(int32_t id) {
    const WorldLockGuard world(TheVisualObjectList.worldLock, 0);
    return TheVisualObjectList.HasObject(id);
  }
  static void AddObject(int32_t id) {
    const WorldLockGuard world(TheVisualObjectList.worldLock, 0);
    TheVisualObjectList.AddObject(id, 10, kX + 2, kY + 1, 0, 0, 0, 100);
  }

  // The loop started and through the screens into the world: the entry
  // asked for, answered, the drawing thread made and let go; it waits for
  // the objects around.
  void InTheWorld() {
    ASSERT_TRUE(maintenance_.Start([] {
      MaintenanceLoop loop(TheGameLoopState);
      loop.Run();
    }));
    ASSERT_TRUE(EnterUntil([&] { return SentOf(26) == 1; }));
    DeliverList({{"Bram", 1, 1}});  // a figure without a drawing
    ASSERT_TRUE(EnterUntil([&] { return SentOf(13) == 1; }));
    TheGameFlow().AwaitingWorldFlag = 0;
    TheGameFlow().InGameFlag = 1;
    TheDrawingThreadControl().CreateSuspended();
    TheDrawingThreadControl().Resume();
  }
  // Then back at the screens by the menu code, and the entry asked for
  // again: the drawing thread held by the return.
  void BackAtTheScreensAndAskingAgain() {
    InTheWorld();
    TheGameFlow().AskReturnToMenu();
    ASSERT_TRUE(EnterUntil([&] { return SentOf(26) == 2; }));
    DeliverList({{"Bram", 1, 1}});
    ASSERT_TRUE(EnterUntil([&] { return SentOf(13) == 2; }));
  }

  // In the world, the menu code's return begins while the packet thread is
  // inside the case of `packet`; the loop has half a second of real time to
  // go on (the screens, were they running, would sleep on the clock by
  // then) before the case ends by `applying` the packet.
  void ReturnWhileACaseIsUnderWay(MVNPacket packet, PacketDispatcher applying) {
    InTheWorld();
    applying_ = applying;
    caseState_ = Case::kIdle;
    SetPacketDispatcher(&CaseUnderWay);
    std::jthread packetThread([&packet] { Deliver(std::move(packet)); });
    struct LetGo {
      ~LetGo() { caseState_ = Case::kLetGo; }
    } letGo;  // before the thread is joined, whatever the end
    ASSERT_TRUE(Eventually([] { return caseState_.load() == Case::kUnderWay; }));
    TheGameFlow().AskReturnToMenu();
    ASSERT_TRUE(AdvanceUntil([] {
      return TheGameFlow().ReturnToMenuFlag.load() == 0 &&
             TheServerConnection.DeliveryMode() == ServerConnection::kDeliverToLogin;
    }));
    (void)clock_->WaitForSleepers(1, 500);
  }
  enum class Case { kIdle, kUnderWay, kLetGo };
  static inline std::atomic<Case> caseState_{Case::kIdle};
  static inline std::atomic<PacketDispatcher> applying_{nullptr};
  static void CaseUnderWay(MVNPacket& packet) {
    caseState_ = Case::kUnderWay;
    while (caseState_.load() != Case::kLetGo)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    applying_.load()(packet);
  }

  platform::ScopedManualClock clock_{30000};
  TileSet tiles_;
  testing_support::SteppedDrawingThread drawing_{tiles_};
  DrawingThreadRunner runner_{drawing_};
  platform::Thread maintenance_;
};

TEST_F(GameLoopThreadTest, TheMenuCodeRunsTheScreensAgainAndTheWorldIsEnteredAnew) {
  // The loop as the thread runs it (without the mouse thread it starts),
  // the entry asked for in game mode; the server lets the player in and
  // lists an object.
  InTheWorld();
  EXPECT_EQ(TheServerConnection.DeliveryMode(), ServerConnection::kDeliverToGame);
  EXPECT_EQ(TheGameFlow().ScreenMode.load(), 25);
  AddObject(0x0300);

  // Back to the menu, as the menu code goes there.
  TheGameFlow().AskReturnToMenu();
  ASSERT_TRUE(EnterUntil([&] { return SentOf(26) == 2; }));
  EXPECT_EQ(TheGameFlow().ReturnToMenuFlag.load(), 0);
  EXPECT_TRUE(drawing_.EntryGate().IsHolding());
  EXPECT_FALSE(HasObject(0x0300));
  EXPECT_EQ(TheGameFlow().InGameFlag.load(), 0);
  EXPECT_EQ(TheServerConnection.DeliveryMode(), ServerConnection::kDeliverToLogin);
  EXPECT_EQ(drawing_.Frames(), 0);

  // The screens again, and the entry asked for a second time.
  DeliverList({{"Bram", 1, 1}});  // a figure without a drawing
  ASSERT_TRUE(EnterUntil([&] { return SentOf(13) == 2; }));
  EXPECT_EQ(TheServerConnection.DeliveryMode(), ServerConnection::kDeliverToGame);
  EXPECT_TRUE(drawing_.EntryGate().IsHolding());
  TheGameFlow().AwaitingWorldFlag = 0;
  TheDrawingThreadControl().Resume();
  EXPECT_TRUE(drawing_.WaitUntilWaiting());
  AddObject(0x0300);
  EXPECT_TRUE(HasObject(0x0300));
  Quit();
  EXPECT_EQ(SentOf(13), 2u);
}

TEST_F(GameLoopThreadTest, TheReturnToTheMenuWaitsForTheCaseUnderWayAndHoldsTheThreadThrough) {
  // The case lists an object and lets the drawing thread go, as an entry does.
  ReturnWhileACaseIsUnderWay(BuildPacket(game_packets::KeepAlive{}), [](MVNPacket&) {
    AddObject(0x0400);
    TheDrawingThreadControl().Resume();
  });
  // The screens again: what the case did went with the world it did it in,
  // and the drawing thread stays held.
  ASSERT_TRUE(EnterUntil([&] { return SentOf(26) == 2; }));
  EXPECT_FALSE(HasObject(0x0400));
  EXPECT_TRUE(drawing_.EntryGate().IsHolding());
}

TEST_F(GameLoopThreadTest, AMenuCodeAppliedAsTheReturnBeganIsThatReturn) {
  ReturnWhileACaseIsUnderWay(BuildPacket(game_packets::MenuCode{0}), &HandlePacket);
  // Through the screens from the menu, and into the world again; no second
  // return follows.
  EXPECT_EQ(TheGameFlow().ScreenMode.load(), kScreenMenu);
  ASSERT_TRUE(EnterUntil([&] { return SentOf(26) == 2; }));
  DeliverList({{"Bram", 1, 1}});
  ASSERT_TRUE(EnterUntil([&] { return SentOf(13) == 2; }));
  const uint32_t from = platform::NowMs();
  ASSERT_TRUE(
      AdvanceUntil([&] { return platform::NowMs() - from >= 10 * MaintenanceLoop::kPassMs; }));
  EXPECT_EQ(TheGameFlow().ScreenMode.load(), kScreenInGame);
  EXPECT_EQ(TheServerConnection.DeliveryMode(), ServerConnection::kDeliverToGame);
}

TEST_F(GameLoopThreadTest, AnOwnPositionWhileTheThreadIsHeldForTheEntryWaitsForNoScroll) {
  BackAtTheScreensAndAskingAgain();
  // The last world's step was confirmed as the return held the thread.
  WorldReadyFlag = 1;
  PendingStep.active = 1;
  auto handled = std::async(std::launch::async, [] {
    Deliver(BuildPacket(game_packets::OwnPosition{uint16_t(kX), uint16_t(kY), 0}));
  });
  EXPECT_TRUE(AdvanceUntil(
      [&] { return handled.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
  Quit();
  handled.wait();
}

}  // namespace
