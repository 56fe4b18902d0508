// The whole quit routine after a whole start, headless against the login
// server: its order, the leave packet, the display's end with a drawing
// thread about, an inactive window, a quit on the "Packet Thread", and a
// quit before anything exists.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "client/loop/DrawTimer.h"
#include "client/loop/DrawingGate.h"
#include "client/loop/MaintenanceThread.h"
#include "client/loop/NetworkReceive.h"
#include "core/TraceLog.h"
#include "graphics/text/FontHandler.h"
#include "input/Cursor.h"
#include "net/ServerConnection.h"
#include "platform/process/InstanceLock.h"
#include "platform/threads/Thread.h"
#include "platform/time/Clock.h"
#include "platform/video/VideoSurface.h"
#include "server/LoginService.h"
#include "tests/client/GameStartFixture.h"
#include "tests/support/ProcessThreads.h"
#include "ui/BoxManager.h"
#include "ui/GameArt.h"

namespace {

using namespace platform;
using testing_support::Eventually;
using testing_support::GameStartFixture;

class QuitRoutineTest : public GameStartFixture {
 protected:
  ~QuitRoutineTest() override {
    SetPacketDispatcher(nullptr);
    TheThreadControl.Quit();  // after a failure, so that the drawing ends
    drawing_.Join();
  }

  // A stand-in of the drawing thread (3): until QuitFlag, past the gate,
  // one frame after another on the back buffer, flipped; with `paced`, a
  // frame per pulse of the frame timer.
  void StartDrawing(bool paced) {
    drawing_.Start([this, paced] {
      TheThreadControl.SetThreadRunning(ThreadControl::kDrawingThread);
      while (!QuitFlag.load()) {
        TheDrawingGate.Pass();
        if (paced)
          if (const auto event = DrawScreenEvent.load()) event->Wait();
        if (QuitFlag.load()) break;
        BackSurface.Use()->ColorFill(nullptr, static_cast<uint8_t>(frames_ % 200 + 1));
        PrimarySurface.Use()->Flip(DDFLIP_WAIT);
        ++frames_;
      }
      TheThreadControl.SetThreadStopped(ThreadControl::kDrawingThread);
    });
    ASSERT_TRUE(Eventually([this] { return frames_ > 2; }));
  }

  // At the display's step: its presenter, the frames so far, the palettes
  // set so far forgotten.
  void WatchTheDisplaysEnd() {
    AtQuitStep(Step::ReleaseDisplay, [this] {
      presenter_ = Presenter();
      ASSERT_NE(presenter_, nullptr);
      presenterFrames_ = presenter_->FrameCount();
      framesAtRelease_ = frames_.load();
      presenter_->ClearPaletteHistory();
    });
  }

  Thread drawing_;
  std::atomic<int> frames_{0};
  std::shared_ptr<VideoPresenter> presenter_;
  uint64_t presenterFrames_ = 0;
  int framesAtRelease_ = -1;
};

TEST_F(QuitRoutineTest, AfterAWholeStartEveryStepRunsOnceInOrderAndTheServerHearsOneLeave) {
  TraceCapture trace;
  StartRecorded();
  // Once the login screens have made their cursor table.
  ASSERT_TRUE(Eventually([] { return CursorImageIndex.load() == ArrowCursorBase + 9; }));
  PostMessage(MainWindow(), WM_CLOSE, 0, 0);
  EXPECT_EQ(WinMainResult(), 1);
  TheThreadControl.Quit();  // a second quit does nothing

  // Every step, the cursor table's with the login screens. The music player
  // registers its step at its first play in the program, which may have been
  // an earlier test's: it is left out of the comparison.
  std::vector<Step> all, seen;
  for (int s = 0; s < static_cast<int>(Step::Count); ++s)
    if (s != static_cast<int>(Step::StopMusic)) all.push_back(static_cast<Step>(s));
  for (Step step : QuitSteps())
    if (step != Step::StopMusic) seen.push_back(step);
  EXPECT_EQ(seen, all);
  ASSERT_TRUE(Eventually([this] { return server_.Leaves() == 1; }));
  const std::string text = trace.Text();
  EXPECT_EQ(text.find("* OUT = 20\r\n"), text.rfind("* OUT = 20\r\n"));
  EXPECT_NE(text.find("* OUT = 20\r\n"), std::string::npos);
  // What the steps end is gone.
  EXPECT_EQ(TheDisplay, nullptr);
  EXPECT_EQ(TheFontHandler, nullptr);
  for (TextFont* font : {GameTextFont, DefaultTextFont, ReferenceFont, LargeTextFont, MenuTextFont,
                         PageTextFont, SystemTextFont})
    EXPECT_EQ(font, nullptr);
  EXPECT_EQ(TheVisualObjectList.worldTextFont, nullptr);
  EXPECT_EQ(BoxManager::GetFont(), nullptr);
  EXPECT_FALSE(DrawScreenEvent.load());
  EXPECT_FALSE(SocketEvent.load());
  EXPECT_FALSE(DrawTimerRunning());
  EXPECT_EQ(MaintenanceThreadHandle.load(), nullptr);
  EXPECT_FALSE(TheServerConnection.IsConnected());
}

TEST_F(QuitRoutineTest, ADrawingThreadDrawsNoFrameOnceTheDisplayBeginsToGo) {
  WatchTheDisplaysEnd();
  StartRecorded();
  StartDrawing(false);
  PostMessage(MainWindow(), WM_CLOSE, 0, 0);
  EXPECT_EQ(WinMainResult(), 1);
  EXPECT_EQ(framesAtRelease_, frames_.load());
  // The fade's twelve palettes, then the blank buffer flipped once.
  EXPECT_EQ(presenter_->PaletteHistory().size(), 12u);
  EXPECT_EQ(presenter_->FrameCount(), presenterFrames_ + 1);
  const auto last = presenter_->LastFrame();
  ASSERT_TRUE(last);
  for (uint8_t p : last->pixels) ASSERT_EQ(p, 0);
}

TEST_F(QuitRoutineTest, AnInactiveQuitDoesNotFadeButEndsTheDrawingAndMaintenanceThreadsFirst) {
  WatchTheDisplaysEnd();
  std::atomic<bool> threadsEnded{false};
  AtQuitStep(Step::FreeFontHandler, [&] {
    threadsEnded = TheThreadControl.IsThreadStopped(ThreadControl::kDrawingThread) &&
                   TheThreadControl.IsThreadStopped(ThreadControl::kMaintenanceThread);
  });
  StartRecorded();
  StartDrawing(true);
  // Another program has the window's focus: the drawing thread stops at its gate.
  TheThreadControl.SetStarted(false);
  TheDrawingGate.Pause();
  PostMessage(MainWindow(), WM_CLOSE, 0, 0);
  EXPECT_EQ(WinMainResult(), 1);
  TheDrawingGate.Resume();
  EXPECT_TRUE(threadsEnded);
  EXPECT_TRUE(presenter_->PaletteHistory().empty()) << "no fade";
  EXPECT_EQ(presenter_->FrameCount(), presenterFrames_) << "nothing flipped";
}

// The handler that ends the game on the first packet it is given.
void QuitOnAnyPacket(MVNPacket&) {
  TheThreadControl.Quit();
}

TEST_F(QuitRoutineTest, AQuitFromAPacketHandlerEndsWithNoThreadLeft) {
  WriteDemoGame();
  ASSERT_TRUE(server_.Start());
  const int before = testing_support::ProcessThreadCount();
  std::atomic<uint32_t> quitThread{0};
  AtQuitStep(Step::SendLeavePacket, [&] { quitThread = CurrentThreadId(); });
  Record();
  SetDialogScript(testing_support::LoginServer::LogInScript());
  StartWinMain("RunMorvane");
  ASSERT_TRUE(WaitForDebugText("Logged in as "));
  // The game loop's part: game packets go to the dispatcher. The server's
  // keep-alive after a second of silence is the first.
  SetPacketDispatcher(QuitOnAnyPacket);
  TheServerConnection.SetDeliveryMode(ServerConnection::kDeliverToGame);
  EXPECT_EQ(WinMainResult(), 1);
  EXPECT_NE(quitThread.load(), 0u);
  EXPECT_NE(quitThread.load(), CurrentThreadId());
  EXPECT_FALSE(TheServerConnection.IsConnected());
  // The in-process server's password checks started with the login.
  const int serverChecks = static_cast<int>(LoginLimits::kWorkers);
  EXPECT_TRUE(Eventually([&] {
    return testing_support::ProcessThreadCount() <= before + serverChecks;
  })) << testing_support::ProcessThreadCount()
      << " threads, " << before << " before the start and " << serverChecks
      << " of the server's password checks";
}

// Before anything exists (here: the launcher's patcher runs) the quit only
// writes the files, pauses 250 ms and shows a message of kind 1.
TEST_F(QuitRoutineTest, AQuitBeforeAnythingOnlyPausesAndShowsOnlyAKindOneMessage) {
  const auto patcher = InstanceLock::TryTake("RedidOZClass");
  ASSERT_NE(patcher, nullptr);
  const struct {
    int kind;
    bool shown;
  } cases[] = {{1, true}, {2, false}, {0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    Reset();
    Record();
    TheThreadControl.SetExitMessage(c.kind, "Goodbye.");
    ScopedManualClock clock(5000);
    std::future<int> done =
        std::async(std::launch::async, [] { return WinMain(nullptr, nullptr, "RunMorvane", 1); });
    auto ended = [&] {
      return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    };
    clock->AdvanceUntil([&] { return ended() || clock->NowMs() >= 5240; }, 10);
    EXPECT_FALSE(ended());
    EXPECT_TRUE(clock->AdvanceUntil(ended, 10));
    EXPECT_EQ(clock->NowMs(), 5250u);
    EXPECT_EQ(done.get(), 1);
    EXPECT_EQ(QuitSteps(),
              (std::vector<Step>{Step::FreeTexts, Step::WaitForDrawingThread, Step::WaitForThreads,
                                 Step::ShowExitMessage, Step::CloseFiles}));
    const auto boxes = RecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), c.shown ? 1u : 0u);
    if (c.shown) {
      EXPECT_EQ(boxes[0].text, "Goodbye.");
      EXPECT_EQ(boxes[0].caption, "Warning Message. Thank you for playing MRV.");
      EXPECT_EQ(boxes[0].type & 0xF, MB_OKCANCEL);
    }
  }
}

}  // namespace
